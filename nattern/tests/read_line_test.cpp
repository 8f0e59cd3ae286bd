#include "nattern/read_line.h"

#include <gtest/gtest.h>

#include "nattern/key_text.h"
#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using console::Key;
using testing::NatternHarness;

TEST(ReadLine, ReturnsWhatWasTypedOrTheKeyThatEndedTheEntry) {
    struct Case {
        std::vector<Key> keys;
        std::string result;
    };
    const Key enter = Key::Char(13);
    const Key backspace = Key::Char(8);
    for (const Case& c : std::vector<Case>{
             {{Key::Char('A'), Key::Char('B'), Key::Char('C'), backspace, Key::Char('D'), enter},
              "ABD"},
             {{backspace, backspace, Key::Char('x'), enter}, "x"},
             {{Key::Char('a'), Key::Char(3)}, "\x03"},
             {{Key::Char('a'), Key::Extended(console::scan::kEnd)}, kEndKeyText},
             {{Key::Char('a'), Key::Extended(console::scan::kDown)}, kCursorDownText},
             {{Key::Char(27), Key::Char(9), Key::Char(127), enter}, "\x1b\t\x7f"},
             {{Key::Char('a'), Key::Extended(console::scan::kF2), Key::Char('b'), enter}, "b"},
             {{enter}, ""},
         }) {
        NatternHarness h;
        for (Key key : c.keys) {
            h.device.Press(key);
        }
        std::string result;
        h.Run([&] { result = ReadLine(h.n); });
        EXPECT_FALSE(h.scriptRanOut);
        EXPECT_EQ(result, c.result);
    }
}

TEST(ReadLine, EchoesAtTheCursorAndEndsTheLineAtEnter) {
    NatternHarness h;
    h.con.Locate(5, 10);
    h.device.Type("ABC\bD\r");
    std::string result;
    h.Run([&] { result = ReadLine(h.n); });
    EXPECT_EQ(h.Text(5, 10, 4), "ABD ");
    EXPECT_EQ(h.con.Row(), 6);
    EXPECT_EQ(h.con.Column(), 1);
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
    EXPECT_EQ(h.printed, "ab c\r\n");
}

}  // namespace
}  // namespace nattern
