/*
 * Drives account adding and deleting with typed key scripts and then checks the screen, the chart
 * in memory and the files. A script that runs out means the code was still waiting for a key; one
 * that does not means the choice ended by itself. Most checks rest on that difference, together
 * with the bell count, which shows how many refusals were made. The company must be opened before
 * a choice is run, and files a test needs must be written before it is opened.
 */
#include "ledger/journal/accounts.h"

#include <gtest/gtest.h>

#include "ledger/journal/account_window.h"
#include "ledger/journal/journal_test_support.h"

namespace ledger::testing {
namespace {

class AccountsTest : public AcmeTest {
  protected:
    // Queues the keys first and then runs the choice, since the run reads them from the device.
    void Add(const std::string& keys) {
        h.device.Type(keys);
        h.Run(AddAccount);
    }
    void Delete(const std::string& keys) {
        h.device.Type(keys);
        h.Run(DeleteAccount);
    }
    // Lists the numbers in slot order, so a comparison checks the sorting as well as the contents.
    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        for (const Account& account : h.ledger.books.chart.accounts) {
            numbers.push_back(account.AccountNumber);
        }
        return numbers;
    }
    const Account& Find(int number) const {
        int slot = FindAccount(h.ledger.books.chart, number);
        // Reports the number that was looked for; an expectation does not stop the test, so the
        // lookup below still runs.
        EXPECT_NE(slot, 0) << number;
        return h.ledger.books.chart.Slot(slot);
    }
};

// A chart of the numbers given, every account a detail account without balance.
std::string ChartOf(int from, int count) {
    std::string bytes;
    for (int n = from; n < from + count; ++n) {
        // Names are built from the number, as in A17 for account 17, and the numbers rise, so the
        // chart starts in order.
        bytes += " " + std::to_string(n) + " , 1 , 0 ,A" + std::to_string(n) + ", 0 \r\n";
    }
    return bytes;
}

TEST_F(AccountsTest, WindowAndPromptStandWhereTheyShould) {
    Open();
    // With no keys the run stops at the first prompt, leaving the untouched window on the screen.
    Add("");
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(10, 14, 53), "\xDA" + std::string(51, '\xC4') + "\xBF");
    EXPECT_EQ(h.Text(11, 14, 53),
              "\xB3  Posn __  Type __  Name " + std::string(24, '_') + "  \xB3");
    EXPECT_EQ(h.Text(12, 14, 53), "\xC0" + std::string(51, '\xC4') + "\xD9");
    EXPECT_EQ(h.Attribute(11, 14), 0x07);
    EXPECT_EQ(h.Text(7, 31, 17), "Account Number:  ");
    EXPECT_EQ(h.con.Row(), 7);
    // The 17-character prompt starts at column 31, so the field begins at 48.
    EXPECT_EQ(h.con.Column(), 48);
}

TEST_F(AccountsTest, NewAccountsGoIntoNumberOrder) {
    Open();
    // A type the statements do not know (7) is refused and asked again.
    Add("1\r\r\rFirst\r9999\r12\r3\rLast\r2500\r1\r7\r12\rOdd\r" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    // The six accounts of the company and the three new ones: 1 goes to the front, 9999 stays at
    // the end and 2500 lands between 2000 and 3000.
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 1000, 1100, 2000, 2500, 3000, 4000, 5000, 9999}));
    // Enter alone at Posn and at Type gives 0 for both.
    EXPECT_EQ(Find(1), (Account{1, 0, 0, "First", 0}));
    EXPECT_EQ(Find(9999), (Account{9999, 12, 3, "Last", 0}));
    EXPECT_EQ(Find(2500).AccountType, 12) << "type 7 is refused";
    EXPECT_EQ(Find(1000).AccountName, "Cash in Bank");
    EXPECT_TRUE(h.ledger.books.ChartChanged);
    // The message about the added account is gone again once the account is in its place.
    EXPECT_EQ(h.Row(19), std::string(80, ' '));
}

TEST_F(AccountsTest, ExistingNumberIsRefusedAndAskedAgain) {
    Open();
    Add("1000\r" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    // One bell for the number already in use; Esc then ends the choice without another.
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 6);
    EXPECT_FALSE(h.ledger.books.ChartChanged);
}

TEST_F(AccountsTest, EmptyOrZeroNumberIsAskedAgainWithoutAMessage) {
    Open();
    // Three ways to give no number: nothing at all, a single 0 and a field full of zeros.
    Add("\r0\r0000\r" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.device.bells(), 0);
    EXPECT_FALSE(h.ledger.books.ChartChanged);
}

TEST_F(AccountsTest, EscGoesBackOneFieldAndThePartAccountIsNotKept) {
    Open();
    // Name back to Type, Type back to Posn (which starts empty again), then a whole account.
    Add("7000\r12\r3\rAbc" + Esc() + Esc() + "4\r5\rName\r" + Esc());
    // The two Esc keys went from Name to Type to Posn, so 4 and 5 replace the earlier 12 and 3,
    // and Abc is gone.
    EXPECT_EQ(Find(7000), (Account{7000, 4, 5, "Name", 0}));
    // Esc at Posn: the window is drawn again and the number asked again.
    Add("7001\r" + Esc() + "7002\r\r\rX\r" + Esc());
    EXPECT_EQ(FindAccount(h.ledger.books.chart, 7001), 0);
    EXPECT_EQ(Find(7002).AccountName, "X");
    // Six accounts at the start, then 7000 and 7002; the abandoned 7001 adds none.
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 8);
}

TEST_F(AccountsTest, NamesTheChartFileCannotHoldAreRefusedAndOfferedAgain) {
    struct Case {
        const char* name;
        bool holds;
    };
    // Covers a comma inside and alone, a quote in front and further in, and the empty name, which
    // is allowed.
    const Case cases[] = {{"Smith, J", false},  {"\"Quoted", false}, {",", false},
                          {"Say \"hi\"", true}, {"", true},          {"Tools & Dies", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChartFileCanHoldName(c.name), c.holds) << c.name;
    }
    Open();
    // Typing over the refused name from its first position keeps what is typed.
    Add("7000\r\r\rSmith, J\rSmith J\r" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    // Only the first try is refused; the second, without its comma, is stored.
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(Find(7000).AccountName, "Smith J");
}

TEST_F(AccountsTest, RefusedNameComesBackAsTheStartingText) {
    Open();
    // The script stops after the refusal, so the screen shows the name field as it is offered the
    // second time.
    Add("7000\r\r\r\"Quoted\r");
    ASSERT_TRUE(h.scriptRanOut);
    // The name field starts at column 40, where the quote stands. Read from 41, the other 23
    // places are six letters and 17 template characters.
    EXPECT_EQ(h.Text(11, 41, 23), "Quoted" + std::string(17, '_'));
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 6);
}

TEST_F(AccountsTest, FullChartIsRefusedBeforeAnythingIsTyped) {
    // The file has to exist before Open, which loads the chart from it.
    h.WriteFile("ACME.GL2", ChartOf(1, 200));
    Open();
    Add("");
    // An empty script that has not run out shows that the limit is checked before the number
    // prompt.
    EXPECT_FALSE(h.scriptRanOut) << "no key was waited for";
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 200);
    EXPECT_FALSE(h.ledger.books.ChartChanged);
    EXPECT_EQ(h.Text(10, 14, 1), " ") << "no window drawn";
}

TEST_F(AccountsTest, TheTwoHundredthAccountIsTheLast) {
    h.WriteFile("ACME.GL2", ChartOf(1, 199));
    Open();
    // Account 500 takes the last free place. The loop then comes round, finds 200 accounts and
    // ends with the one bell counted below, so no Esc is needed.
    Add("500\r\r\rLast\r");
    EXPECT_FALSE(h.scriptRanOut) << "the next add is refused at once";
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 200);
    EXPECT_EQ(h.ledger.books.chart.Slot(200).AccountNumber, 500);
    EXPECT_EQ(h.device.bells(), 1);
}

TEST_F(AccountsTest, ShowAccountInWindowPrintsTheFieldsBright) {
    Open();
    DrawAccountWindow(h.con);
    ShowAccountInWindow(h.con, h.ledger.books.chart.Slot(FindAccount(h.ledger.books.chart, 4000)));
    // The two-place picture sets a single digit to the right.
    EXPECT_EQ(h.Text(11, 22, 2), " 1");
    EXPECT_EQ(h.Text(11, 31, 2), "10");
    // Five letters and 19 blanks fill the 24 places and wipe the template; the two blanks and the
    // edge after them are untouched.
    EXPECT_EQ(h.Text(11, 40, 27), "Sales" + std::string(19, ' ') + "  \xB3");
    EXPECT_EQ(h.Attribute(11, 22), 0x0F);
    // Column 63 is the last of the name field and 64 the first outside it, so the bright colour
    // must stop between them.
    EXPECT_EQ(h.Attribute(11, 63), 0x0F);
    EXPECT_EQ(h.Attribute(11, 64), 0x07);
    // Printing in bright must not change the colour that later output uses.
    EXPECT_EQ(h.con.screen().attribute(), 0x07);
}

// Deleting.

TEST_F(AccountsTest, EnterKeepsTheAccountAndLowerCaseYDeletesIt) {
    Open();
    // The second Enter answers the question with its default N, and the script then runs out at
    // the next number prompt.
    Delete("4000\r\r");
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(16, 30, 22), std::string(22, ' ')) << "the question is cleared";
    EXPECT_NE(FindAccount(h.ledger.books.chart, 4000), 0);
    EXPECT_FALSE(h.ledger.books.ChartChanged);

    // The same books are used again, so this also shows that the refused deletion left the account
    // usable.
    Delete("4000\ry");
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(Numbers(), (std::vector<int>{1000, 1100, 2000, 3000, 5000}));
    EXPECT_TRUE(h.ledger.books.ChartChanged);
    EXPECT_EQ(h.Row(16), std::string(80, ' '));
    EXPECT_EQ(h.Row(19), std::string(80, ' '));
}

TEST_F(AccountsTest, QuestionAndAccountShowBeforeTheAnswer) {
    Open();
    Delete("4000\r");
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(16, 30, 23), "Delete this Account?  N");
    // The question is 22 characters from column 30, so the offered N stands at 52, in reverse.
    EXPECT_EQ(h.Attribute(16, 52), 0x70);
    EXPECT_EQ(h.Text(11, 40, 5), "Sales");
}

TEST_F(AccountsTest, DeletingTheLastAccountKeepsTheRestInOrder) {
    Open();
    // Takes the last slot and then the first in one run. The second deletion moves every remaining
    // account down a slot, and the lookups below must still find them.
    Delete("5000\rY1000\rY" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(Numbers(), (std::vector<int>{1100, 2000, 3000, 4000}));
    for (int number : {1100, 2000, 3000, 4000}) {
        EXPECT_NE(FindAccount(h.ledger.books.chart, number), 0) << number;
    }
}

TEST_F(AccountsTest, UnknownNumberIsRefusedAndAskedAgain) {
    Open();
    Delete("4001\r" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(h.ledger.books.chart.AccountCount(), 6);
}

TEST_F(AccountsTest, BalanceOrATransactionDeniesTheDeletionAndEndsTheChoice) {
    struct Case {
        const char* name;
        const char* number;
        std::string transactions;
    };
    // The first case writes no transactions, so the balance alone must deny it. The third puts a
    // blank record in front and an amount of 0 behind it: the search has to pass the blank one,
    // and the account number counts, not the amount.
    const Case cases[] = {
        {"balance", "1100", ""},
        {"one transaction", "4000",
         RecordBytes("1000", "CR", "120126", "", "", "5") +
             RecordBytes("4000", "CR", "120126", "", "", "-5")},
        {"a record after a blank one", "4000",
         RecordBytes("", "CR", "120126", "", "", "") +
             RecordBytes("4000", "CR", "120126", "", "", "0")},
    };
    for (const Case& c : cases) {
        // Each case gets its own harness, so bells, files and the chart do not carry over from the
        // one before.
        LedgerHarness fresh;
        WriteAcme(fresh);
        if (!c.transactions.empty()) {
            fresh.WriteFile("ACME.GL3", c.transactions);
        }
        fresh.OpenCompany("ACME");
        // Keys after the refusal are never read: the choice has ended.
        fresh.device.Type(std::string(c.number) + "\rY");
        fresh.Run(DeleteAccount);
        // The Y is still unread, which shows that no question was asked after the refusal.
        EXPECT_FALSE(fresh.scriptRanOut) << c.name;
        EXPECT_EQ(fresh.device.bells(), 1) << c.name;
        EXPECT_EQ(fresh.ledger.books.chart.AccountCount(), 6) << c.name;
        EXPECT_FALSE(fresh.ledger.books.ChartChanged) << c.name;
        // The search must close the file whether or not it was needed.
        EXPECT_FALSE(fresh.ledger.books.transactions.IsOpen()) << c.name;
    }
}

TEST_F(AccountsTest, DeletingWithAnEmptyTransactionsFileRemovesIt) {
    // An existing file of length 0 is not a reason to refuse: the deletion goes through and the
    // file is gone afterwards.
    h.WriteFile("ACME.GL3", "");
    Open();
    Delete("4000\rY" + Esc());
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_FALSE(h.Exists("ACME.GL3"));
    EXPECT_EQ(FindAccount(h.ledger.books.chart, 4000), 0);
}

}  // namespace
}  // namespace ledger::testing
