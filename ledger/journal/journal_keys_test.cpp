/*
 * Checks that F1 and F2 change the current journal at any prompt of transaction entry or edit
 * without disturbing what is being typed. Scripts mix typed text with function keys and run on a
 * fresh company. The current journal is read from the screen as the one bright code in the journal
 * box, and from the stored records as the code in each line. The last test makes sure the keys
 * stop working once the journal is left.
 */
#include <gtest/gtest.h>

#include "ledger/frame/tables.h"
#include "ledger/journal/accounts.h"
#include "ledger/journal/journal_test_support.h"
#include "ledger/journal/transaction_entry.h"

namespace ledger::testing {
namespace {

// A step of a user's script: typed text, or a function key.
struct Step {
    std::string text;
    // A value other than 0 makes the step a function key, and its text is then not typed.
    uint8_t scan = 0;
};

Step F1() {
    return Step{"", console::scan::kF1};
}
Step F2() {
    return Step{"", console::scan::kF2};
}

// Queues every step on the device before the run starts, in the order in which the keys are to be
// read.
void Play(LedgerHarness& h, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        if (step.scan != 0) {
            h.device.PressExtended(step.scan);
        } else {
            h.device.Type(step.text);
        }
    }
}

// The journal whose code is bright, or 0 when none or more than one is.
int BrightJournal(const LedgerHarness& h) {
    int bright = 0;
    for (int j = 1; j <= 9; ++j) {
        const Journal& journal = JournalTable[static_cast<size_t>(j - 1)];
        if (h.Attribute(journal.row, journal.column) == 0x0F) {
            // The first bright code is remembered; a second turns the result to -1, and it stays
            // there because -1 is not 0.
            bright = bright == 0 ? j : -1;
        }
    }
    return bright < 0 ? 0 : bright;
}

// Every cell outside the journal box rows, with the cursor: what a prompt shows.
std::string PromptState(const LedgerHarness& h) {
    std::string state;
    for (int row = 1; row <= 25; ++row) {
        // These rows hold the journal box, where the highlight is meant to move, so they are left
        // out of the comparison.
        if (row >= 7 && row <= 9) {
            continue;
        }
        state += h.Row(row);
        for (int column = 1; column <= 80; ++column) {
            state += static_cast<char>(h.Attribute(row, column));
        }
    }
    // The cursor and the current colour are added because a key handler that failed to restore
    // them would leave the cells unchanged and still spoil the next output.
    return state + "@" + std::to_string(h.con.Row()) + "," + std::to_string(h.con.Column()) +
           " colour " + std::to_string(h.con.screen().attribute());
}

class JournalKeysTest : public ::testing::Test {
  protected:
    // Runs choice 1 (or 2) on a fresh ACME until the script runs out.
    static void RunChoice(LedgerHarness& h, int choice, const std::vector<Step>& steps,
                          const std::string& transactions = "") {
        WriteAcme(h);
        if (!transactions.empty()) {
            h.WriteFile("ACME.GL3", transactions);
        }
        h.OpenCompany("ACME");
        Play(h, steps);
        // The choice number is set as well as the function called, so the two agree during the
        // run.
        h.ledger.menuChoice = choice;
        h.Run(choice == 1 ? EnterTransactions : EditTransactions);
    }
};

TEST_F(JournalKeysTest, F1AndF2WrapRoundTheNineJournals) {
    struct Case {
        const char* name;
        std::vector<Step> keys;
        int journal;
    };
    // The journals form a ring of nine: F2 from 1 goes to 9, a second F2 to 8, and nine F1 come
    // back to 1.
    const Case cases[] = {
        {"no key", {}, 1},
        {"F2 at CR gives OT", {F2()}, 9},
        {"F1 at OT gives CR", {F2(), F1()}, 1},
        {"F1 three times", {F1(), F1(), F1()}, 4},
        {"F1 nine times comes back", {F1(), F1(), F1(), F1(), F1(), F1(), F1(), F1(), F1()}, 1},
        {"F2 twice", {F2(), F2()}, 8},
    };
    for (const Case& c : cases) {
        LedgerHarness h;
        RunChoice(h, 1, c.keys);
        EXPECT_EQ(BrightJournal(h), c.journal) << c.name;
        // The first code is still in its place, whichever journal is bright.
        EXPECT_EQ(h.Text(7, 6, 2), "CR") << c.name;
    }
}

TEST_F(JournalKeysTest, PromptTextAndCursorStayAsTheyWere) {
    struct Case {
        const char* name;
        std::vector<Step> before;
        int choice;
    };
    const Case cases[] = {
        {"account half typed", {{"10"}}, 1},
        {"detail half typed", {{"1000\r120126\rS1\rCash"}}, 1},
        {"amount half typed", {{"1000\r120126\rS1\rCash\r12"}}, 1},
        {"exit question", {{"1000\r120126\r\r\r12\r" + Esc()}}, 1},
        {"key number", {{"1"}}, 2},
    };
    // Choice 2 needs at least one stored line, or there would be no valid key number to type.
    const std::string stored = RecordBytes("1000", "CR", "120126", "", "Stored", "5");
    for (const Case& c : cases) {
        LedgerHarness plain;
        RunChoice(plain, c.choice, c.before, stored);
        LedgerHarness pressed;
        std::vector<Step> keys = c.before;
        // Three steps forward and one back move the journal from 1 to 3, which is checked at the
        // end.
        keys.insert(keys.end(), {F1(), F1(), F2(), F1()});
        RunChoice(pressed, c.choice, keys, stored);
        ASSERT_TRUE(pressed.scriptRanOut) << c.name;
        // Two runs with the same typing, one with the function keys added, must end with the same
        // screen outside the box.
        EXPECT_EQ(PromptState(pressed), PromptState(plain)) << c.name;
        // Row 7 is left out of the state above, so its text is compared here by itself.
        EXPECT_EQ(pressed.Row(7), plain.Row(7)) << c.name;
        EXPECT_EQ(BrightJournal(pressed), 3) << c.name;
    }
}

TEST_F(JournalKeysTest, KeyPressedWhileTypingFilesTheLineAndTheNextInTheNewJournal) {
    LedgerHarness h;
    RunChoice(h, 1,
              {{"1000\r120126\rS1\rCash "}, F1(), {"sale\r10000\r4000\r\r\r\r10000-"}, {Esc()}});
    EXPECT_FALSE(h.scriptRanOut);
    std::string file = h.ReadFile("ACME.GL3");
    // Two records of 56 bytes each.
    ASSERT_EQ(file.size(), 112u);
    // F1 came between Cash and sale. The detail is whole, and the line has the journal that was
    // current when it was finished.
    EXPECT_EQ(file.substr(0, 56), RecordBytes("1000", "CP", "120126", "S1", "Cash sale", "10000"));
    // The code follows the four-character account. No key was pressed in the second line, so it
    // stays in the journal chosen during the first.
    EXPECT_EQ(file.substr(56 + 4, 2), "CP");
}

TEST_F(JournalKeysTest, CorrectedLineKeepsItsJournalUnlessAKeyChangesIt) {
    const std::string stored = RecordBytes("1000", "CK", "120126", "", "Stored", "5");
    struct Case {
        const char* name;
        std::vector<Step> keys;
        const char* code;
    };
    // F1 moves on from the stored CK to AR. F2 before the key number has no lasting effect,
    // because taking the stored line sets the journal from its own code.
    const Case cases[] = {
        {"untouched", {{"1\r\r\r\r\r\r"}}, "CK"},
        {"F1 during the amount", {{"1\r\r\r\r\r"}, F1(), {"\r"}}, "AR"},
        {"F2 before the key", {F2(), {"1\r\r\r\r\r\r"}}, "CK"},
    };
    for (const Case& c : cases) {
        LedgerHarness h;
        RunChoice(h, 2, c.keys, stored);
        EXPECT_EQ(h.ReadFile("ACME.GL3").substr(4, 2), c.code) << c.name;
    }
}

TEST_F(JournalKeysTest, KeysDoNothingOnceTheJournalIsLeft) {
    LedgerHarness h;
    RunChoice(h, 1, {{Esc()}});
    ASSERT_FALSE(h.scriptRanOut);
    // An empty screen makes anything the function key might still draw visible.
    h.con.Clear();
    h.device.PressExtended(console::scan::kF1);
    h.ledger.menuChoice = 4;
    h.Run(AddAccount);
    ASSERT_TRUE(h.scriptRanOut);
    // AddAccount prints nothing in these two cells, so they stay blank unless the journal box is
    // drawn again.
    EXPECT_EQ(h.Text(7, 6, 2), "  ");
    EXPECT_EQ(h.Text(8, 29, 2), "  ");
}

}  // namespace
}  // namespace ledger::testing
