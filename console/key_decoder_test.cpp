/*
 * Checks the key decoder with tables of inputs and expected keys, first for single inputs and then
 * for whole batches. The single cases fix the numbers the programs receive, and the batch cases
 * fix where an Esc sequence ends and which keys around it survive. Each row carries enough to name
 * itself when it fails.
 */
#include "console/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace console {
namespace {

TEST(DecodeTerminalInput, MapsTerminalKeysToSystemKeys) {
    struct Case {
        TerminalInput input;
        std::optional<Key> expected;
    };
    // Most expected values are plain numbers, not the constants of keys.h, so a changed constant
    // shows up here. The euro sign (0x20AC) has no place in CP437 and KEY_MOUSE has no entry in
    // the table, so both give nothing.
    const Case cases[] = {
        {{false, 'a'}, Key::Char('a')},
        {{false, '~'}, Key::Char('~')},
        {{false, 13}, Key::Char(13)},
        {{false, 10}, Key::Char(10)},  // Ctrl+J; Enter arrives as 13
        {{false, 27}, Key::Char(27)},
        {{false, 9}, Key::Char(9)},
        {{false, 127}, Key::Char(8)},
        {{false, 8}, Key::Char(8)},
        {{false, 3}, Key::Char(3)},
        {{false, 26}, Key::Char(26)},
        {{false, 0xE9}, Key::Char(0x82)},  // e acute
        {{false, 0x20AC}, std::nullopt},
        {{true, KEY_BACKSPACE}, Key::Char(8)},
        {{true, KEY_ENTER}, Key::Char(13)},
        {{true, KEY_F(1)}, Key::Extended(59)},
        {{true, KEY_F(2)}, Key::Extended(60)},
        {{true, KEY_F(10)}, Key::Extended(68)},
        {{true, KEY_F(11)}, Key::Extended(133)},
        {{true, KEY_F(12)}, Key::Extended(114)},
        {{true, KEY_BTAB}, Key::Extended(15)},
        {{true, KEY_HOME}, Key::Extended(71)},
        {{true, KEY_UP}, Key::Extended(72)},
        {{true, KEY_PPAGE}, Key::Extended(73)},
        {{true, KEY_LEFT}, Key::Extended(75)},
        {{true, KEY_RIGHT}, Key::Extended(77)},
        {{true, KEY_END}, Key::Extended(79)},
        {{true, KEY_DOWN}, Key::Extended(80)},
        {{true, KEY_NPAGE}, Key::Extended(81)},
        {{true, KEY_IC}, Key::Extended(82)},
        {{true, KEY_DC}, Key::Extended(83)},
        {{true, KEY_MOUSE}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Kind and number are both printed, since the same number can be a character or a key
        // code.
        EXPECT_EQ(DecodeTerminalInput(c.input), c.expected)
            << (c.input.isKeyCode ? "key code " : "char ") << c.input.value;
    }
}

// Characters as the terminal library hands them over, one input each.
std::vector<TerminalInput> Inputs(std::string_view characters) {
    std::vector<TerminalInput> inputs;
    for (char c : characters) {
        // A plain char may be signed; without the cast a byte above 127 would become a negative
        // value.
        inputs.push_back({false, static_cast<unsigned char>(c)});
    }
    return inputs;
}

// The expected lists hold what is left after the dropping. An empty list means that the whole
// batch belonged to one Esc.
TEST(DecodeTerminalInputs, EscFollowedAtOnceByAnotherInputIsAnAltKeyAndDropped) {
    struct Case {
        const char* name;
        std::vector<TerminalInput> inputs;
        std::vector<Key> expected;
    };
    const TerminalInput esc{false, 27};
    // In the row of three Escs the first two go as a pair and the third, with nothing after it, is
    // a key. The Ctrl+Right row has seven inputs: six make up the sequence and only the x remains.
    // In the broken sequence 13 is neither a parameter nor a final character, so it ends the
    // sequence and is kept.
    const Case cases[] = {
        {"a lone Esc", {esc}, {Key::Char(27)}},
        {"Alt+x", {esc, {false, 'x'}}, {}},
        {"Alt+x between keys",
         {{false, 'a'}, esc, {false, 'x'}, {false, 'b'}},
         {Key::Char('a'), Key::Char('b')}},
        {"Alt+F1", {esc, {true, KEY_F(1)}}, {}},
        {"Alt+Esc, then a lone Esc", {esc, esc, esc}, {Key::Char(27)}},
        {"Esc after other keys", {{false, '1'}, esc}, {Key::Char('1'), Key::Char(27)}},
        {"unknown keys", {{false, 0x20AC}, {true, KEY_MOUSE}, {false, 13}}, {Key::Char(13)}},
        {"an unknown control sequence (Ctrl+Right)", Inputs("\x1b[1;5Cx"), {Key::Char('x')}},
        {"an unknown key of three characters", Inputs("\x1bOPx"), {Key::Char('x')}},
        {"a control sequence cut short", Inputs("\x1b[12"), {}},
        {"a control sequence broken by a key",
         {esc, {false, '['}, {false, '1'}, {false, 13}},
         {Key::Char(13)}},
        {"Alt+[ alone", Inputs("\x1b["), {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        // Comparing the vectors checks the order and the number of the keys too.
        EXPECT_EQ(DecodeTerminalInputs(c.inputs), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace console
