/*
 * Types keys into the entering and correcting choices and checks the records in ACME.GL3, the
 * screen cells, the bell count and the running total. A script may end in the middle of a line:
 * the function then stops at the waiting prompt, and the help line tells which field that is.
 * Tests that expect the user to leave check that scriptRanOut is false. Table tests build a fresh
 * harness for each case, so no file, bell count or screen carries over. EditTest adds two stored
 * lines that balance, which lets Esc leave without a question.
 */
#include "ledger/journal/transaction_entry.h"

#include <gtest/gtest.h>

#include "ledger/journal/journal_test_support.h"

namespace ledger::testing {
namespace {

// These texts serve as names of the fields: a test compares the help line with one of them to see
// which prompt is waiting. The leading blank belongs to the text.
constexpr const char* kGLNoHelp =
    " Enter an Account Number from Chart of Accounts. Press [Esc] to Exit.";
constexpr const char* kDateHelp = " Input the date of the transaction in the format 'mmddyy'.";
constexpr const char* kXRefHelp =
    " A document number is helpful in locating the source document later.";
constexpr const char* kDetailHelp = " Enter something descriptive such as the payee on a cheque.";
constexpr const char* kAmountHelp =
    " Enter dollar amount including cents, no decimal.  Exit with + or -.";
constexpr const char* kKeyHelp = " Enter a valid KEY# or press [Esc] to exit.";

class EntryTest : public AcmeTest {
  protected:
    void Enter() {
        h.ledger.menuChoice = 1;
        h.Run(EnterTransactions);
    }
    void Edit() {
        h.ledger.menuChoice = 2;
        h.Run(EditTransactions);
    }
    std::string HelpLine() const {
        std::string help = h.Text(11, 5, 70);
        // Cuts the padding that ShowHelpLine adds. On a blank line nothing is found, and npos + 1
        // is 0, so the result is empty.
        return help.erase(help.find_last_not_of(' ') + 1);
    }
    std::string Message() const { return h.Text(23, 5, 30); }
    std::string Total() const { return h.Text(23, 64, 12); }
};

// Pads to the 30 columns of the message cell, so a comparison also proves that no rest of an
// earlier message is left.
std::string Cell(const std::string& text) {
    std::string cell = text;
    cell.resize(30, ' ');
    return cell;
}

// Account, date, reference, detail and amount of one complete line. It leaves the total at 10000
// cents, so Esc after it brings up the exit question.
const std::string kCashSale = "1000\r120126\rS1\rCash sale\r10000\r";

TEST_F(EntryTest, FirstEntryOfAPeriodStartsAtKeyOneAndLeavesAtOnceWithoutAQuestion) {
    Open();
    h.device.Type(Esc());
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(15, 6, 4), "   1");
    EXPECT_EQ(h.Text(15, 13, 4), "____");
    EXPECT_EQ(Total(), "       0.00 ");
    // With a total of 0 the exit question is skipped, and with it the bell.
    EXPECT_EQ(h.device.bells(), 0);
    EXPECT_EQ(Message(), Cell(""));
    EXPECT_FALSE(h.ledger.books.transactions.IsOpen());
}

TEST_F(EntryTest, ALineIsWrittenAsOneRecordAndAddsToTheTotal) {
    Open();
    h.device.Type(kCashSale);
    Enter();
    ASSERT_TRUE(h.scriptRanOut);
    // A record is 56 bytes: account 4, journal code 2, date 6, reference 6, detail 24, amount 12
    // and the line end 2. The code is CR because entering starts in journal 1.
    EXPECT_EQ(h.ReadFile("ACME.GL3"), "1000CR120126S1    Cash sale               10000       \r\n");
    EXPECT_EQ(Total(), "     100.00 ");
    EXPECT_EQ(h.Text(15, 6, 4), "   1");
    EXPECT_EQ(h.Text(15, 13, 4), "1000");
    EXPECT_EQ(h.Text(15, 20, 6), "120126");
    // Once a field is accepted, blanks take the place of its underscores.
    EXPECT_EQ(h.Text(15, 29, 6), "S1    ");
    EXPECT_EQ(h.Text(15, 38, 24), "Cash sale" + std::string(15, ' '));
    // The finished amount is shown in the total's 12-column form, starting one column left of the
    // typing field at 65.
    EXPECT_EQ(h.Text(15, 64, 12), "     100.00 ");
    EXPECT_EQ(h.Text(16, 6, 4), "   2");
    EXPECT_EQ(HelpLine(), kGLNoHelp);
    EXPECT_FALSE(h.ledger.books.IndexBuilt);
}

TEST_F(EntryTest, ExitQuestionKeepsTheUserOnTheSameRowUntilYes) {
    Open();
    // Enter, N and n each refuse to leave, and the fourth Esc is left unanswered, so the keys run
    // out with the question still on the screen.
    h.device.Type(kCashSale + Esc() + "\r" + Esc() + "N" + Esc() + "n" + Esc());
    Enter();
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(23, 5, 24), " Total NOT 0.00!  Exit? ");
    EXPECT_EQ(h.Text(23, 30, 1), "_");
    EXPECT_EQ(h.Attribute(23, 30), 0x70);
    EXPECT_EQ(h.Text(16, 6, 4), "   2");
    // Row 17 is still an empty template: refusing to leave does not advance the entry row.
    EXPECT_EQ(h.Text(17, 6, 4), "____");
    // Each of the four questions rings.
    EXPECT_EQ(h.device.bells(), 4);
}

TEST_F(EntryTest, YesLeavesAndTheNextRunGoesOnFromTheStoredLines) {
    Open();
    h.device.Type(kCashSale + Esc() + "y");
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(Message(), Cell(""));
    h.con.Clear();
    // The second run has a total of 100.00 from the stored line, so it must ask again. The first
    // answer was a small y and this one is a capital.
    h.device.Type(Esc() + "Y");
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(15, 6, 4), "   2");
    EXPECT_EQ(Total(), "     100.00 ");
}

TEST_F(EntryTest, BalancedLinesLeaveWithoutAQuestionAndTheNextLineOffersTheLastTexts) {
    Open();
    // The four Enters confirm the account and take over date, reference and detail. The minus both
    // signs the amount and ends the field, so no Enter follows it.
    h.device.Type(kCashSale + "4000\r\r\r\r10000-" + Esc());
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(Total(), "       0.00 ");
    EXPECT_EQ(Record(2), "4000CR120126S1    Cash sale               -10000      \r\n");
    EXPECT_EQ(h.Text(16, 64, 12), "     100.00-");
}

TEST_F(EntryTest, AmountSignComesFromTheKeyThatEndsTheField) {
    struct Case {
        const char* ending;
        const char* stored;
        const char* shown;
    };
    // The sign is stored in front of the digits but shown behind them. Enter and plus give the
    // same record.
    const Case cases[] = {{"-", "-12345      ", "     123.45-"},
                          {"+", "12345       ", "     123.45 "},
                          {"\r", "12345       ", "     123.45 "}};
    for (const Case& c : cases) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.OpenCompany("ACME");
        fresh.device.Type(std::string("1000\r120126\r\r\r12345") + c.ending);
        fresh.ledger.menuChoice = 1;
        fresh.Run(EnterTransactions);
        // The amount starts at offset 42, behind the 4, 2, 6, 6 and 24 bytes of the other fields.
        EXPECT_EQ(fresh.ReadFile("ACME.GL3").substr(42, 12), c.stored) << c.ending;
        EXPECT_EQ(fresh.Text(15, 64, 12), c.shown) << c.ending;
    }
}

TEST_F(EntryTest, EscGoesBackOneFieldAndPrintsTheTemplateOfTheFieldLeft) {
    struct Case {
        std::string keys;
        const char* help;  // the field waiting afterwards
        int column;        // where the left field's template now stands
        std::string blank;
    };
    // The column belongs to the field that was left, not to the one waiting. The last case shows
    // that a half-typed amount is dropped as well.
    const Case cases[] = {
        {"1000\r" + Esc(), kGLNoHelp, 20, "______"},
        {"1000\r120126\r" + Esc(), kDateHelp, 29, "______"},
        {"1000\r120126\rS1\r" + Esc(), kXRefHelp, 38, std::string(24, '_')},
        {"1000\r120126\rS1\rSale\r" + Esc(), kDetailHelp, 65, std::string(10, '_')},
        {"1000\r120126\rS1\rSale\r123" + Esc(), kDetailHelp, 65, std::string(10, '_')},
    };
    for (const Case& c : cases) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.OpenCompany("ACME");
        fresh.device.Type(c.keys);
        fresh.ledger.menuChoice = 1;
        fresh.Run(EnterTransactions);
        std::string help = fresh.Text(11, 5, 70);
        EXPECT_EQ(help.erase(help.find_last_not_of(' ') + 1), c.help) << c.keys;
        EXPECT_EQ(fresh.Text(15, c.column, static_cast<int>(c.blank.size())), c.blank) << c.keys;
        EXPECT_EQ(fresh.ReadFile("ACME.GL3"), "") << "nothing is written before the line ends";
    }
}

TEST_F(EntryTest, EscBackToTheFirstFieldLeavesTheLineUnwritten) {
    Open();
    // The line stands at the amount. Four Escs go back over detail, reference and date to the
    // account, and the fifth leaves, without a question because nothing was added to the total.
    h.device.Type("1000\r120126\rS1\rSale\r" + Esc() + Esc() + Esc() + Esc() + Esc());
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.ReadFile("ACME.GL3"), "");
    EXPECT_EQ(h.Text(15, 13, 4), "____");
    EXPECT_EQ(h.Text(15, 20, 6), "______");
    EXPECT_EQ(h.Text(15, 29, 6), "______");
    EXPECT_EQ(h.Text(15, 38, 24), std::string(24, '_'));
}

TEST_F(EntryTest, AccountMustBeADetailAccountOfTheChart) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* message;
    };
    // 2000 is a heading and 5000 has type 5, so both are in the chart and still refused. The
    // accepted ones have type 0 and type 10.
    const Case cases[] = {
        {"", false, " Not on File! Try again."},
        {"0", false, " Not on File! Try again."},
        {"2000", false, " Not on File! Try again."},
        {"5000", false, " Not on File! Try again."},
        {"9999", false, " Not on File! Try again."},
        {"1000", true, " Cash in Bank"},
        {"4000", true, " Sales"},
    };
    for (const Case& c : cases) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.OpenCompany("ACME");
        fresh.device.Type(std::string(c.typed) + "\r");
        fresh.ledger.menuChoice = 1;
        fresh.Run(EnterTransactions);
        // An accepted account shows its name from the chart in the message cell, where a refusal
        // would stand.
        EXPECT_EQ(fresh.Text(23, 5, 30), Cell(c.message)) << c.typed;
        EXPECT_EQ(fresh.device.bells(), c.accepted ? 0 : 1) << c.typed;
        std::string help = fresh.Text(11, 5, 70);
        EXPECT_EQ(help.erase(help.find_last_not_of(' ') + 1), c.accepted ? kDateHelp : kGLNoHelp)
            << c.typed;
    }
}

TEST_F(EntryTest, DateIsSixDigitsMonthFirst) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // The refused texts have month 31, 13 or 00, day 00, or fewer than six digits. Year 00 is
    // accepted.
    const Case cases[] = {{"123185", true},  {"023085", true},  {"010100", true},
                          {"311285", false}, {"12318", false},  {"131285", false},
                          {"003185", false}, {"120085", false}, {"", false}};
    for (const Case& c : cases) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.OpenCompany("ACME");
        fresh.device.Type(std::string("1000\r") + c.typed + "\r");
        fresh.ledger.menuChoice = 1;
        fresh.Run(EnterTransactions);
        std::string help = fresh.Text(11, 5, 70);
        EXPECT_EQ(help.erase(help.find_last_not_of(' ') + 1), c.accepted ? kXRefHelp : kDateHelp)
            << c.typed;
        // The account name from the field before stays in the message cell until something
        // replaces it, so an accepted date still shows it.
        EXPECT_EQ(fresh.Text(23, 5, 30),
                  Cell(c.accepted ? " Cash in Bank" : " Invalid date! Try again."))
            << c.typed;
        EXPECT_EQ(fresh.device.bells(), c.accepted ? 0 : 1) << c.typed;
        // A refused date is offered again from the default, not from what was typed; the
        // cursor cell shows its first position as a blank.
        if (!c.accepted) {
            EXPECT_EQ(fresh.Text(15, 20, 6), " _____") << c.typed;
        }
    }
}

TEST_F(EntryTest, EmptyXRefShowsItsTemplateAgain) {
    Open();
    h.device.Type("1000\r120126\r\r");
    Enter();
    EXPECT_EQ(h.Text(15, 29, 6), "______");
    EXPECT_EQ(HelpLine(), kDetailHelp);
}

TEST_F(EntryTest, EighthLineScrollsTheAreaAndTheFirstLineLeavesIt) {
    Open();
    std::string keys = kCashSale;
    for (int line = 2; line <= 7; ++line) {
        keys += "1000\r\r\r\r" + std::to_string(line) + "\r";
    }
    h.device.Type(keys);
    Enter();
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.ledger.books.transactions.RecordCount(), 7);
    for (int row = 15; row <= 20; ++row) {
        EXPECT_EQ(h.Text(row, 6, 4), "   " + std::to_string(row - 13)) << row;
    }
    EXPECT_EQ(h.Text(21, 6, 4), "   8");
    // The cursor cell of the waiting account field shows as a blank in front of the three
    // remaining underscores.
    EXPECT_EQ(h.Text(21, 13, 4), " ___");
    EXPECT_EQ(h.Text(20, 64, 12), "       0.07 ");
}

// Every record counts: one with a blank account is kept as it is, adds nothing to the total and
// new lines follow the last record.
TEST_F(EntryTest, BlankAccountRecordIsKeptAndNewLinesFollowTheLastRecord) {
    const std::vector<std::string> records = {RecordBytes("1000", "CR", "120126", "", "One", "100"),
                                              RecordBytes("4000", "CR", "120126", "", "Two", "-50"),
                                              RecordBytes("", "CR", "120126", "", "Blank", "7"),
                                              RecordBytes("1000", "CR", "120126", "", "Four", "9")};
    Open(records);
    // The stored lines add up to 100 - 50 + 9 = 59, leaving out the 7 of the blank account. The
    // new line of -59 brings the total to 0, so Esc leaves at once.
    h.device.Type("1000\r120126\r\rFive\r59-" + Esc());
    Enter();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(15, 6, 4), "   5");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Record(k), records[static_cast<size_t>(k - 1)]) << k;
    }
    EXPECT_EQ(Record(5), "1000CR120126      Five                    -59         \r\n");
    EXPECT_EQ(Total(), "       0.00 ");
}

TEST_F(EntryTest, StatusIndicatorsShowWhileEntering) {
    Open();
    h.device.SetShiftState(console::kCapsLockBit | console::kNumLockBit);
    // No Enter follows, so the keys run out inside the account field and the indicators are read
    // while a prompt waits.
    h.device.Type("1000");
    Enter();
    EXPECT_EQ(h.Text(23, 39, 4), "Caps");
    EXPECT_EQ(h.Text(23, 48, 4), "Nums");
    EXPECT_EQ(h.Attribute(23, 39), 0x70);
}

// Correcting lines.

TEST_F(EntryTest, EditWithoutTransactionsRemovesTheEmptyFile) {
    struct Case {
        const char* name;
        bool fileExists;
    };
    for (const Case& c : {Case{"absent", false}, Case{"empty", true}}) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        if (c.fileExists) {
            fresh.WriteFile("ACME.GL3", "");
        }
        fresh.OpenCompany("ACME");
        fresh.ledger.menuChoice = 2;
        fresh.Run(EditTransactions);
        EXPECT_FALSE(fresh.scriptRanOut) << c.name;
        EXPECT_EQ(fresh.device.bells(), 1) << c.name;
        EXPECT_FALSE(fresh.Exists("ACME.GL3")) << c.name;
        EXPECT_TRUE(fresh.ledger.books.NoTransactions) << c.name;
        // A drawn frame would have its top left corner in this cell.
        EXPECT_EQ(fresh.Text(4, 3, 1), " ") << "no journal screen: " << c.name;
    }
}

class EditTest : public EntryTest {
  protected:
    void SetUp() override {
        EntryTest::SetUp();
        // The amounts cancel out, so the total starts at 0. The double blank in the first detail
        // and the unknown code ZZ of the second record are there for the tests on trimming and on
        // the journal Other.
        Open({RecordBytes("1000", "CK", "120526", "C-17", "PAID  IN FULL", "5000"),
              RecordBytes("4000", "ZZ", "120626", "", "Sale", "-5000")});
    }
};

TEST_F(EditTest, ValidKeysMessageWaitsAtTheKeyPrompt) {
    // With two records, 0 and 3 lie just outside the range on either side, and an empty answer is
    // refused like them.
    for (const char* typed : {"", "0", "3"}) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.WriteFile("ACME.GL3", h.ReadFile("ACME.GL3"));
        fresh.OpenCompany("ACME");
        fresh.device.Type(std::string(typed) + "\r");
        fresh.ledger.menuChoice = 2;
        fresh.Run(EditTransactions);
        // The refusal rang, then the prompt came back with its range.
        EXPECT_EQ(fresh.device.bells(), 1) << typed;
        EXPECT_EQ(fresh.Text(23, 5, 30), Cell(" Valid Keys = 1 to 2")) << typed;
        EXPECT_EQ(fresh.Text(15, 6, 4), " ___") << typed;
    }
}

TEST_F(EditTest, StoredLineIsShownAndOffersItsTrimmedTexts) {
    h.device.Type("1\r");
    Edit();
    // The stored detail is offered up to its double blank, so "PAID  IN FULL" comes back as
    // "PAID". The amount is followed by underscores up to 11 characters.
    EXPECT_EQ(h.Text(15, 6, 70),
              "   1   1000   120526   C-17__   PAID____________________   5000_______");
    EXPECT_EQ(h.Attribute(7, 29), 0x0F) << "CK is the journal of the record";
    EXPECT_EQ(HelpLine(), kGLNoHelp);
}

TEST_F(EditTest, CorrectingTheAmountMovesTheTotalByTheDifference) {
    // After the Key#, four Enters keep account, date, reference and detail, and the new amount
    // follows.
    h.device.Type("1\r\r\r\r\r7500\r");
    Edit();
    // The total was 0: taking out 5000 and adding 7500 leaves 2500 cents.
    EXPECT_EQ(Total(), "      25.00 ");
    // Enter at the detail stores the offered text, so the part behind the double blank is gone
    // from the record.
    EXPECT_EQ(Record(1), "1000CK120526C-17  PAID                    7500        \r\n");
    EXPECT_EQ(h.Text(16, 6, 4), " ___") << "the next Key# waits on the next row";
    EXPECT_EQ(HelpLine(), kKeyHelp);
}

TEST_F(EntryTest, ConfirmingAStoredAmountKeepsEveryDigitAndTheSign) {
    struct Case {
        const char* stored;
        const char* confirm;  // the key that ends the amount field
    };
    // A minus and ten digits make 11 characters, the longest text the amount field shows. Ending a
    // negative amount with minus keeps it negative and does not turn the sign round.
    const Case cases[] = {
        {"-1234567890", "\r"}, {"-1234567890", "-"}, {"1234567890", "\r"}, {"-5", "\r"}};
    for (const Case& c : cases) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        fresh.WriteFile("ACME.GL3", RecordBytes("1000", "CR", "120526", "", "Big", c.stored));
        fresh.OpenCompany("ACME");
        fresh.device.Type(std::string("1\r\r\r\r\r") + c.confirm);
        fresh.ledger.menuChoice = 2;
        fresh.Run(EditTransactions);
        EXPECT_EQ(fresh.ReadFile("ACME.GL3").substr(42, 12),
                  (std::string(c.stored) + "            ").substr(0, 12))
            << c.stored << " ended with " << c.confirm;
    }
}

TEST_F(EditTest, ChangingOnlyTheAccountLeavesTheTotalAndAnUnknownCodeBecomesOther) {
    // The account is typed anew, and four Enters keep the other fields. The same -5000 is taken
    // out and added again, so the total stays at 0.
    h.device.Type("2\r1000\r\r\r\r\r");
    Edit();
    EXPECT_EQ(Total(), "       0.00 ");
    // JournalFromCode maps ZZ to the last journal, and the line is written with the code of the
    // current journal, so OT replaces ZZ in the file.
    EXPECT_EQ(Record(2), "1000OT120626      Sale                    -5000       \r\n");
    EXPECT_EQ(h.Attribute(9, 56), 0x0F);
}

TEST_F(EditTest, EscAtTheAccountGoesBackToTheKeyOnTheSameRow) {
    h.device.Type("1\r" + Esc());
    Edit();
    EXPECT_EQ(HelpLine(), kKeyHelp);
    EXPECT_EQ(h.Text(15, 6, 4), " ___") << "the Key# waits on the same row";
    // Row 16 is still an empty template: going back to the Key# does not take a new row.
    EXPECT_EQ(h.Text(16, 6, 4), "____");
    // The account name shown for the stored line gives way to the key range when the Key# prompt
    // returns.
    EXPECT_EQ(Message(), Cell(" Valid Keys = 1 to 2"));
}

TEST_F(EditTest, EscAtTheKeyLeavesWhenTheTotalIsZero) {
    h.device.Type(Esc());
    Edit();
    EXPECT_FALSE(h.scriptRanOut);
    // The Key# template is printed again before leaving, which removes the blank of the cursor
    // cell.
    EXPECT_EQ(h.Text(15, 6, 4), "____");
    EXPECT_FALSE(h.ledger.books.transactions.IsOpen());
}

TEST_F(EntryTest, StoredFieldsTheChecksRefuseMustBeRetypedWhenCorrected) {
    // The account is missing from the chart, the date has letters and the amount is no number. The
    // three runs below get one field further each time.
    Open({RecordBytes("8000", "CR", "AB1226", "", "Gone account", "ABC")});
    // Enter keeps the stored account 8000, which is no longer in the chart.
    h.device.Type("1\r\r");
    Edit();
    EXPECT_EQ(Message(), Cell(" Not on File! Try again."));
    EXPECT_EQ(h.device.bells(), 1);

    h.con.Clear();
    // The first run stopped inside the line and wrote nothing, so the same record is still there.
    // Enter at the date offers the stored AB1226, which is refused.
    h.device.Type("1\r1000\r\r");
    Edit();
    EXPECT_EQ(Message(), Cell(" Invalid date! Try again."));
    EXPECT_EQ(HelpLine(), kDateHelp);

    h.con.Clear();
    // With account and date retyped, Enter keeps the empty reference, the detail and the amount,
    // and the record is written.
    h.device.Type("1\r1000\r120126\r\r\r\r");
    Edit();
    EXPECT_EQ(Record(1), "1000CR120126      Gone account            ABC         \r\n");
    EXPECT_EQ(Total(), "       0.00 ") << "a non-numeric amount counts as 0";
}

}  // namespace
}  // namespace ledger::testing
