/*
 * Drives the parameter editor with scripted keys and checks both the screen and the settings it
 * leaves behind. Each Editor owns a harness of its own, so it starts from the default settings.
 * Keys must be queued before Run; when they are used up the editor is cut off where it waits,
 * which lets a test look at the prompt, the cursor and the values entered so far. A script that
 * answers the closing question with yes lets the editor return by itself.
 */
#include "nattern/parameter_editor.h"

#include <gtest/gtest.h>

#include "nattern/tests/nattern_harness.h"
#include "tests/support/golden.h"

namespace nattern {
namespace {

using console::scan::kDown;
using console::scan::kEnd;
using testing::NatternHarness;

// Runs the editor on scripted keys; the screen as it stood when the script ran out.
struct Editor {
    NatternHarness h;
    void Run() {
        h.Run([&] { return EditLineSettings(h.n); });
    }
};

TEST(ParameterEditor, TheListWithTheDefaults) {
    Editor e;
    // No keys at all: the editor stops at its first field, with the cursor in the entry column of
    // the baud row.
    e.Run();
    testing_support::ExpectGolden("nattern/parameter_list.txt", e.h.Screen());
    EXPECT_EQ(e.h.Text(4, 20, 17), "Baud_______[300]:");
    EXPECT_EQ(e.h.Text(10, 20, 17), "Break char_[ESC]:");
    EXPECT_EQ(e.h.con.Row(), 4);
    EXPECT_EQ(e.h.con.Column(), 40);
}

TEST(ParameterEditor, FieldMessagesAndWhereTheEntryIsTakenAgain) {
    struct Case {
        int downs;  // fields passed by before the entry
        std::string entry;
        std::string message;
        int row;  // the field's row, where the cursor waits again
    };
    // The fields stand on consecutive rows from 4, so the row is 4 plus the number of fields
    // passed: the XON character, after seven, is on row 11. Duplex is left out because its message
    // names the letter typed.
    for (const Case& c : std::vector<Case>{
             {0, "", "*** Only 1200 or 300 baud permitted -- re-enter ***", 4},
             {1, "x", "*** Only Even, Odd, or No parity -- re-enter ***", 5},
             {2, "9", "*** Only 0 through 8 data-bits -- re-enter ***", 6},
             {2, "0", "*** Only 0 through 8 data-bits -- re-enter ***", 6},
             {3, "3", "*** Only 1 or 2 stop-bits -- re-enter ***", 7},
             {5, "q", "*** Only Yes or No -- re-enter ***", 9},
             {6, "A", "*** Cannot be CR or printing char. -- re-enter ***", 10},
             {7, "", "*** Cannot be a <CR> -- re-enter ***", 11},
         }) {
        Editor e;
        for (int i = 0; i < c.downs; ++i) {
            // Cursor down leaves a field as it is, so the entry lands in the field after those
            // passed by.
            e.h.device.PressExtended(kDown);
        }
        e.h.device.Type(c.entry + "\r");
        e.Run();
        EXPECT_EQ(e.h.Text(20, 1, static_cast<int>(c.message.size())), c.message) << c.entry;
        // The last tone is looked at, so tones sounded earlier do not matter.
        EXPECT_EQ(e.h.Tones().back(), 100);
        EXPECT_EQ(e.h.con.Row(), c.row);
        EXPECT_EQ(e.h.con.Column(), 40);
    }
}

TEST(ParameterEditor, ADuplexEntryIsRefusedWithItsLetterAndTheRowBlanked) {
    Editor e;
    for (int i = 0; i < 4; ++i) {
        e.h.device.PressExtended(kDown);
    }
    e.h.device.Type("x\r");
    e.Run();
    // The letter is shown as a capital although a small x was typed.
    EXPECT_EQ(e.h.Text(20, 20, 49), "*** INVALID ENTRY [X] ... re-enter 'H' or 'F' ***");
    EXPECT_EQ(e.h.Text(8, 1, 18), std::string(18, ' '));
    EXPECT_EQ(e.h.Text(8, 19, 60), std::string(60, ' '));
    EXPECT_EQ(e.h.con.Row(), 8);
    EXPECT_EQ(e.h.con.Column(), 40);
}

TEST(ParameterEditor, EndKeepsTheRestAndTheConfirmationStoresIt) {
    Editor e;
    e.h.device.Type("1200\r").PressExtended(kEnd);
    e.Run();
    // The script ran out at the question, with no answer given, and the speed is already stored:
    // an entry counts as soon as it is accepted.
    EXPECT_EQ(e.h.n.LineSettings.Baud, 1200);
    EXPECT_EQ(e.h.n.LineSettings.Parity, ParityKind::kEven);
    EXPECT_EQ(e.h.Text(15, 11, 32), "These parameters okay? (Y/N) -->");

    Editor confirmed;
    // The q is neither yes nor no, so the question goes on waiting and the y after it ends the
    // editor.
    confirmed.h.device.Type("1200\r").PressExtended(kEnd).Type("qy");
    confirmed.Run();
    EXPECT_FALSE(confirmed.h.scriptRanOut);
    EXPECT_EQ(confirmed.h.Screen(), std::string(25, '\n'));  // cleared on the way out
}

TEST(ParameterEditor, EntriesAreStoredAsTheyAreTypedAndShownOnTheNextDrawing) {
    Editor e;
    // The break character has no carriage return after it: the control code alone completes the
    // field, and the Q that follows already belongs to the XON field.
    e.h.device.Type("300\ro\r5\r2\rf\ry\r\x03");
    e.h.device.Type("Q\rn");
    e.Run();
    const LineSettings& s = e.h.n.LineSettings;
    EXPECT_EQ(s.Parity, ParityKind::kOdd);
    EXPECT_EQ(s.DataBits, 5);
    EXPECT_EQ(s.StopBits, 2);
    EXPECT_EQ(s.Duplex, DuplexKind::kFull);
    EXPECT_EQ(s.DebugMode, DebugKind::kOn);
    EXPECT_EQ(s.BreakChar, 3);
    EXPECT_EQ(s.XonChar, 'Q');
    // "N" drew the list again with the values entered.
    EXPECT_EQ(e.h.Text(10, 20, 16), "Break char_[^C]:");
    EXPECT_EQ(e.h.Text(11, 20, 17), "XON char.__[/Q/]:");
}

TEST(ParameterEditor, AnAtSignDisablesXonAndGoesToTheConfirmation) {
    Editor e;
    // Seven steps pass every field before the XON character, which is the last one, so the
    // question comes straight after its entry.
    for (int i = 0; i < 7; ++i) {
        e.h.device.PressExtended(kDown);
    }
    e.h.device.Type("@\r");
    e.Run();
    EXPECT_EQ(e.h.n.LineSettings.XonChar, 0);
    EXPECT_EQ(e.h.Text(11, 40, 12), "* disabled *");
    EXPECT_EQ(e.h.Text(15, 11, 32), "These parameters okay? (Y/N) -->");

    Editor redrawn;
    for (int i = 0; i < 7; ++i) {
        redrawn.h.device.PressExtended(kDown);
    }
    // Answering no draws the list again, and the brackets now show the stored 0 in its display
    // form.
    redrawn.h.device.Type("@\rn");
    redrawn.Run();
    EXPECT_EQ(redrawn.h.Text(11, 20, 26), "XON char.__[@ <disabled>]:");
}

TEST(ParameterEditor, CursorDownOnEveryFieldKeepsEverything) {
    Editor e;
    // The eighth step leaves the last field and brings up the question.
    for (int i = 0; i < 8; ++i) {
        e.h.device.PressExtended(kDown);
    }
    e.Run();
    EXPECT_EQ(e.h.Text(15, 11, 32), "These parameters okay? (Y/N) -->");
    LineSettings defaults;
    EXPECT_EQ(e.h.n.LineSettings.Baud, defaults.Baud);
    EXPECT_EQ(e.h.n.LineSettings.XonChar, defaults.XonChar);
}

}  // namespace
}  // namespace nattern
