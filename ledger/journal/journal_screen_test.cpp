/*
 * Checks the journal screen's drawing functions one at a time, by reading characters and
 * attributes back from the harness's screen. The fixture opens ACME and clears the screen, and
 * most tests draw the frame before calling the function under test. One golden file pins the whole
 * layout, while the other tests name single cells, so a failure points at the column that moved.
 * The scrolling check is shared by two tests, one of them on a monochrome adapter.
 */
#include "ledger/journal/journal_screen.h"

#include <gtest/gtest.h>

#include "ledger/frame/messages.h"
#include "ledger/journal/journal_test_support.h"

namespace ledger::testing {
namespace {

// One letter per attribute: the colours the journal screen uses, '?' for any other.
char AttributeLetter(uint8_t attribute) {
    // An attribute holds the background in its high half and the foreground in its low half: 0x07
    // is 7 on 0, 0x70 is 0 on 7 and 0x0F is 15 on 0.
    switch (attribute) {
        case 0x07:
            return '.';
        case 0x70:
            return 'R';
        case 0x0F:
            return 'B';
        default:
            return '?';
    }
}

// Rows 4 to 24: the character bytes, then the attribute letters.
std::string JournalRows(const LedgerHarness& h) {
    std::string text;
    for (int row = 4; row <= 24; ++row) {
        text += h.Row(row) + "\n";
    }
    // The attributes follow as a second block, so a change of colour alone also fails the
    // comparison.
    for (int row = 4; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            text += AttributeLetter(h.Attribute(row, column));
        }
        text += "\n";
    }
    return text;
}

class JournalScreenTest : public AcmeTest {
  protected:
    void SetUp() override {
        AcmeTest::SetUp();
        Open();
        h.con.Clear();
    }
    JournalSession session{h.ledger};
};

TEST_F(JournalScreenTest, DrawsRowsFourToTwentyFourByteForByte) {
    DrawJournalScreen(session);
    ExpectGolden("journal/journal_screen.txt", JournalRows(h));
}

TEST_F(JournalScreenTest, FieldsAndCellsStandInTheirColumns) {
    DrawJournalScreen(session);
    EXPECT_EQ(h.Text(7, 6, 2), "CR");
    EXPECT_EQ(h.Text(8, 29, 2), "AR");
    EXPECT_EQ(h.Text(9, 56, 2), "OT");
    EXPECT_EQ(h.Text(15, 6, 4), "____");
    EXPECT_EQ(h.Text(15, 13, 4), "____");
    EXPECT_EQ(h.Text(15, 20, 6), "______");
    EXPECT_EQ(h.Text(15, 29, 6), "______");
    EXPECT_EQ(h.Text(15, 38, 24), std::string(24, '_'));
    EXPECT_EQ(h.Text(15, 65, 10), std::string(10, '_'));
    // The ten underscores end at column 74; two blanks and the edge at column 77 follow.
    EXPECT_EQ(h.Text(15, 75, 3), "  \xB3");
    EXPECT_EQ(h.Text(23, 5, 30), " Use F1/F2 to change Journal  ");
    EXPECT_EQ(h.Text(23, 56, 7), " Total ");
    EXPECT_EQ(h.Text(23, 64, 12), "       0.00 ");
    EXPECT_EQ(h.Attribute(23, 64), 0x70);
    // Column 63 is the gap between the reversed label, which ends at 62, and the reversed number,
    // which starts at 64.
    EXPECT_EQ(h.Attribute(23, 63), 0x07);
}

TEST_F(JournalScreenTest, JournalFromCodeTakesTheFirstEightAndOtherwiseOther) {
    struct Case {
        const char* code;
        int journal;
    };
    // The last cases show that a code must match as a whole and in upper case; a part of one,
    // blanks or an empty text gives 9.
    const Case cases[] = {{"CR", 1}, {"CP", 2}, {"DE", 3}, {"CK", 4}, {"AR", 5},
                          {"AP", 6}, {"PR", 7}, {"JE", 8}, {"OT", 9}, {"XX", 9},
                          {"cr", 9}, {"", 9},   {"  ", 9}, {"C", 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(JournalFromCode(c.code), c.journal) << "'" << c.code << "'";
    }
}

TEST_F(JournalScreenTest, HighlightWrapsAndKeepsCursorAndColour) {
    DrawJournalScreen(session);
    struct Case {
        int before;
        int after;
    };
    // -8 is a full round below 1: one less is -9, whose remainder by 9 is 0, so it wraps to 1. The
    // case that ends at 9 must stay last, because the attribute checks after the loop expect OT to
    // be current.
    const Case cases[] = {{10, 1}, {4, 4}, {-8, 1}, {9, 9}, {0, 9}};
    for (const Case& c : cases) {
        h.con.Locate(15, 13);
        h.con.SetColour(15, 0);
        session.CurrentJournal = c.before;
        HighlightJournal(session);
        EXPECT_EQ(session.CurrentJournal, c.after);
        EXPECT_EQ(h.con.Row(), 15);
        EXPECT_EQ(h.con.Column(), 13);
        EXPECT_EQ(h.con.screen().attribute(), 0x07);
    }
    // Journal 9 (OT) is the bright one; every other code is in the normal colour.
    EXPECT_EQ(h.Attribute(9, 56), 0x0F);
    EXPECT_EQ(h.Attribute(9, 57), 0x0F);
    EXPECT_EQ(h.Attribute(7, 6), 0x07);
    EXPECT_EQ(h.Attribute(8, 56), 0x07);
}

TEST_F(JournalScreenTest, HelpLineIsSeventyBrightColumnsAtRowEleven) {
    DrawJournalScreen(session);
    ShowHelpLine(h.con, " Short help");
    EXPECT_EQ(h.Text(11, 5, 70), " Short help" + std::string(59, ' '));
    EXPECT_EQ(h.Attribute(11, 74), 0x0F);
    EXPECT_EQ(h.Text(11, 75, 3), "  \xB3");
    ShowHelpLine(h.con, std::string(90, 'x'));
    // Of the 90 characters, 70 are shown, and the two blanks before the edge survive.
    EXPECT_EQ(h.Text(11, 5, 72), std::string(70, 'x') + "  ");
    EXPECT_EQ(h.con.screen().attribute(), 0x07);
}

TEST_F(JournalScreenTest, MessageCellIsThirtyReverseColumnsAndBeepsWhenAsked) {
    DrawJournalScreen(session);
    ShowJournalMessage(h.con, " Not on File! Try again.", true);
    EXPECT_EQ(h.Text(23, 5, 30), " Not on File! Try again.      ");
    EXPECT_EQ(h.Attribute(23, 34), 0x70);
    EXPECT_EQ(h.device.bells(), 1);
    // The text is 41 characters long, so its blank and 29 of the letters fit, and column 35 stays
    // blank.
    ShowJournalMessage(h.con, " " + std::string(40, 'N'), false);
    EXPECT_EQ(h.Text(23, 5, 31), " " + std::string(29, 'N') + " ");
    ShowJournalMessage(h.con, "", false);
    EXPECT_EQ(h.Text(23, 5, 30), std::string(30, ' '));
    EXPECT_EQ(h.device.bells(), 1);
}

TEST_F(JournalScreenTest, RunningTotalInCentsShowsWithTrailingSign) {
    DrawJournalScreen(session);
    session.RunningTotal = -12345;
    ShowRunningTotal(session);
    EXPECT_EQ(h.Text(23, 64, 12), "     123.45-");
    // This fills all eight places before the point, the largest total the picture can hold.
    session.RunningTotal = 9999999999;
    ShowRunningTotal(session);
    EXPECT_EQ(h.Text(23, 64, 12), "99999999.99 ");
}

// Seven lines on the entry rows, then an eighth that scrolls them; what the rows show after.
void ScrollAnEighthLine(LedgerHarness& h, JournalSession& session) {
    DrawJournalScreen(session);
    session.EntryRow = 14;
    for (int line = 1; line <= 7; ++line) {
        AdvanceEntryRow(session);
        EXPECT_EQ(session.EntryRow, 14 + line);
        // The line number is also the foreground colour on background 0, so the attribute of the
        // cell equals the number and shows which line a colour came from.
        PrintAt(h.con, session.EntryRow, 6, "L" + std::to_string(line), line, 0);
    }
    AdvanceEntryRow(session);
    EXPECT_EQ(session.EntryRow, 21);
    for (int row = 15; row <= 20; ++row) {
        EXPECT_EQ(h.Text(row, 6, 2), "L" + std::to_string(row - 13)) << row;
        EXPECT_EQ(h.Attribute(row, 6), row - 13) << "the colour moves with the character";
        // Columns 1 to 5 hold the edge and its blanks, which scrolling does not copy and must not
        // disturb.
        EXPECT_EQ(h.Text(row, 1, 5), "  \xB3  ");
    }
    EXPECT_EQ(h.Text(21, 1, 77), "  \xB3  ____   ____   ______   ______   " + std::string(24, '_') +
                                     "   " + std::string(10, '_') + "  \xB3");
}

TEST_F(JournalScreenTest, EntryRowAdvancesAndTheEighthScrollsByCellCopies) {
    ScrollAnEighthLine(h, session);
}

// The rows move in the text memory of the adapter that start-up found.
TEST_F(JournalScreenTest, OnAMonochromeAdapterTheRowsMoveInItsTextMemory) {
    h.device.SetMonochrome(true);
    // The company is opened again after the switch, because VideoSegment still holds what the
    // first opening in SetUp found.
    h.OpenCompany("ACME");
    ASSERT_EQ(h.ledger.VideoSegment, console::kMonochromeSegment);
    ScrollAnEighthLine(h, session);
}

TEST_F(JournalScreenTest, StoredLineShowsWithTheTemplatesBehindItsTexts) {
    DrawJournalScreen(session);
    session.EntryRow = 15;
    session.line.storedAccount = "10";
    session.defaults = LineDefaults{"CK", "120126", "S-1", "Paid", "-12345"};
    ShowTransactionRow(session);
    EXPECT_EQ(h.Text(15, 13, 4), "10__");
    EXPECT_EQ(h.Text(15, 20, 6), "120126");
    EXPECT_EQ(h.Text(15, 29, 6), "S-1___");
    EXPECT_EQ(h.Text(15, 38, 24), "Paid" + std::string(20, '_'));
    // Six characters and five underscores fill columns 65 to 75, one column more than the empty
    // template.
    EXPECT_EQ(h.Text(15, 65, 13), "-12345_____ \xB3");
    // An empty amount prints ten underscores and does not reach column 75. Without this redraw the
    // eleventh character of the amount before would still stand there.
    DrawEmptyEntryRow(h.con, 15);
    session.defaults.amount = "";
    ShowTransactionRow(session);
    EXPECT_EQ(h.Text(15, 65, 13), "__________  \xB3");
}

}  // namespace
}  // namespace ledger::testing
