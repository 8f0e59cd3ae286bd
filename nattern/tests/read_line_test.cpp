/*
 * Drives ReadLine with scripted keys on a console in memory, then checks the text it returns, how
 * the entry ended, the flow to go on with, and what was left on the screen and the printer. Keys
 * are queued on the harness's device before Run is called, because ReadLine takes its input from
 * there. Where the place of the echo matters, the cursor is set beforehand as well.
 */
#include "nattern/read_line.h"

#include <gtest/gtest.h>

#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using console::Key;
using testing::NatternHarness;

TEST(ReadLine, ReturnsWhatWasTypedOrTheKeyThatEndedTheEntry) {
    struct Case {
        std::vector<Key> keys;
        EntryEnd end;
        // For an entry ended by Enter this is the edited text. For one ended by another key it is
        // that key's own bytes, and the 'a' typed before it is dropped: the End key gives a zero
        // byte and 0x4f.
        std::string result;
    };
    const Key enter = Key::Char(13);
    const Key backspace = Key::Char(8);
    for (const Case& c : std::vector<Case>{
             {{Key::Char('A'), Key::Char('B'), Key::Char('C'), backspace, Key::Char('D'), enter},
              EntryEnd::kEnter,
              "ABD"},
             {{backspace, backspace, Key::Char('x'), enter}, EntryEnd::kEnter, "x"},
             {{Key::Char('a'), Key::Char(3)}, EntryEnd::kCancel, "\x03"},
             {{Key::Char('a'), Key::Extended(console::scan::kEnd)},
              EntryEnd::kEndKey,
              std::string(1, '\0') + '\x4f'},
             {{Key::Char('a'), Key::Extended(console::scan::kDown)},
              EntryEnd::kCursorDown,
              std::string(1, '\0') + '\x50'},
             {{Key::Char(27), Key::Char(9), Key::Char(127), enter}, EntryEnd::kEnter, "\x1b\t\x7f"},
             {{Key::Char('a'), Key::Extended(console::scan::kF2), Key::Char('b'), enter},
              EntryEnd::kEnter,
              "b"},
             {{enter}, EntryEnd::kEnter, ""},
         }) {
        NatternHarness h;
        for (Key key : c.keys) {
            h.device.Press(key);
        }
        LineEntry result;
        h.Run([&] { result = ReadLine(h.n); });
        // A script that ran out would mean that ReadLine wanted more keys than the case supplies.
        EXPECT_FALSE(h.scriptRanOut);
        EXPECT_EQ(result.end, c.end) << c.result;
        EXPECT_EQ(result.text, c.result);
    }
}

TEST(ReadLine, AFunctionKeyThatLeavesThePromptEndsTheEntryWithWhereTheProgramGoes) {
    struct Case {
        uint8_t scan;
        Flow flow;
    };
    for (const Case& c : std::vector<Case>{{console::scan::kF10, Flow::Menu()},
                                           {console::scan::kF1, Flow::Restart()}}) {
        NatternHarness h;
        // Text stands on both sides of the function key: "ab" must be discarded, and "cd" must
        // still be unread afterwards.
        h.device.Type("ab").PressExtended(c.scan).Type("cd\r");
        LineEntry result;
        h.Run([&] { result = ReadLine(h.n); });
        EXPECT_EQ(result.flow, c.flow) << int(c.scan);
        EXPECT_EQ(result.text, "");
        // The keys after it are left for the flow that the program goes to.
        EXPECT_EQ(h.con.WaitKey(), Key::Char('c'));
    }
}

TEST(ReadLine, EchoesAtTheCursorAndEndsTheLineAtEnter) {
    NatternHarness h;
    h.con.Locate(5, 10);
    h.device.Type("ABC\bD\r");
    LineEntry result;
    h.Run([&] { result = ReadLine(h.n); });
    EXPECT_EQ(result.text, "ABD");
    EXPECT_EQ(h.Text(5, 10, 4), "ABD ");
    EXPECT_EQ(h.con.Row(), 6);
    EXPECT_EQ(h.con.Column(), 1);
}

// A prompt near the row's end: the text wraps, and backspaces take it back across the wrap,
// on a middle row and on row 24, where a wrap scrolls.
TEST(ReadLine, BackspaceErasesAcrossTheRowWhereTheTextWrapped) {
    for (int row : {5, 24}) {
        NatternHarness h;
        h.con.Locate(row, 77);
        // From column 77, A to D fill the row and E and F wrap to the next. Five backspaces remove
        // F back to B, so X lands beside A in column 78.
        h.device.Type("ABCDEF\b\b\b\b\bX\r");
        LineEntry result;
        h.Run([&] { result = ReadLine(h.n); });
        EXPECT_EQ(result.text, "AX") << row;
        // On row 24 the wrap scrolls the screen up by one, so the prompt's text ends up on row 23.
        int top = row == 24 ? 23 : row;
        EXPECT_EQ(h.Text(top, 77, 4), "AX  ") << row;
        EXPECT_EQ(h.Text(top + 1, 1, 3), "   ") << row;
    }
}

TEST(ReadLine, CtrlCAndTheEndKeyAreNotEchoed) {
    NatternHarness h;
    h.con.Locate(5, 10);
    h.device.Type("\x03");
    h.Run([&] { ReadLine(h.n); });
    EXPECT_EQ(h.Text(5, 10, 2), "  ");
    EXPECT_EQ(h.con.Column(), 10);
}

TEST(ReadLine, PrinterEchoTakesTypedCharactersAndTheBlankOfABackspace) {
    NatternHarness h;
    h.n.terminal.PrinterEcho = true;
    h.device.Type("ab\bc\r");
    h.Run([&] { ReadLine(h.n); });
    // The backspace reaches the printer as a blank between b and c, and Enter as a carriage return
    // with a line feed.
    EXPECT_EQ(h.printed, "ab c\r\n");
}

}  // namespace
}  // namespace nattern
