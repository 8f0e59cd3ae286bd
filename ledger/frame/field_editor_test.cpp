/*
 * Drives FieldEditor and ChoiceKey from a scripted keyboard and checks the returned text, the
 * ending key and the screen cells. Each test queues its keys in a new LedgerHarness, places the
 * cursor and makes the call. A script with a finishing key lets the call return; one without it
 * goes through h.Run, which stops when the keys run out and leaves the screen as it stood during
 * the wait.
 */
#include "ledger/frame/field_editor.h"

#include <gtest/gtest.h>

#include "ledger/testing/ledger_harness.h"

namespace ledger {
namespace {

using console::Key;
using testing::LedgerHarness;

constexpr Key kBackspace = Key::Char(8);
constexpr Key kShiftTab = Key::Extended(console::scan::kShiftTab);

// `end` defaults to Enter, so only the cases that finish with another key name one.
struct EditCase {
    const char* name;
    std::string buffer;
    EditorOptions options;
    std::vector<Key> keys;
    std::string expected;
    FieldEnd end = FieldEnd::kEnter;
};

// Control characters pass through as keys too, so "\r" in a script is Enter and "\x1b" is Esc.
std::vector<Key> Keys(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) {
        keys.push_back(Key::Char(static_cast<uint8_t>(c)));
    }
    return keys;
}

// Joins typed text with keys that a string cannot hold, such as Shift-Tab.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FieldEditor, EditsByTheRules) {
    const EditorOptions upper{false, true, true, false};
    // upperCase alone admits no character: without digitsOnly or anyCharacter, Accept drops each
    // key.
    const EditorOptions lettersNotAccepted{false, false, true, false};
    // Two cases show how the cursor sets the length. After 12 the position is 3; one Backspace
    // makes it 2, so 9 replaces the 2 and gives 19. Two moves back make it 1, and since something
    // was typed the text is cut to nothing.
    const EditCase cases[] = {
        {"backspace then retype", "____", kDigitsOnly,
         Keys("12") + std::vector{kBackspace} + Keys("9\r"), "19"},
        {"moving back drops the rest", "____", kDigitsOnly,
         Keys("12") + std::vector{kBackspace, kShiftTab} + Keys("\r"), ""},
        {"untouched keeps the initial value", "1000", kDigitsOnly, Keys("\r"), "1000"},
        {"untouched template is empty", "______", kDigitsOnly, Keys("\r"), ""},
        {"initial value cut at the underscore", "12__", kDigitsOnly, Keys("\r"), "12"},
        {"full field keeps replacing the last", "________", kAnyText, Keys("ABCDEFGHXY\r"),
         "ABCDEFGY"},
        {"signed minus", "__________", kSignedDigits, Keys("1234-"), "-1234", FieldEnd::kMinus},
        {"signed plus", "__________", kSignedDigits, Keys("1234+"), "1234", FieldEnd::kPlus},
        {"signed enter", "__________", kSignedDigits, Keys("1234\r"), "1234"},
        {"a stored credit confirmed with minus", "-12345____", kSignedDigits, Keys("-"), "-12345",
         FieldEnd::kMinus},
        {"a stored credit kept with Enter", "-12345____", kSignedDigits, Keys("\r"), "-12345"},
        {"unsigned minus ends like Enter", "____", kDigitsOnly, Keys("12-"), "12",
         FieldEnd::kMinus},
        {"digits only ignores letters", "____", kDigitsOnly, Keys("1a2\r"), "12"},
        {"upper case", "________", upper, Keys("acme\r"), "ACME"},
        {"not any-character takes nothing", "____", lettersNotAccepted, Keys("ab\r"), ""},
        {"tab moves over kept text", "ABCD", kAnyText, Keys("\t\tX\r"), "ABX"},
        {"tab stops at the end", "AB", kAnyText, Keys("\t\t\t\r"), "AB"},
        {"extended and control keys ignored", "____", kDigitsOnly,
         std::vector{Key::Extended(72), Key::Char(1)} + Keys("5\r"), "5"},
        {"esc", "____", kDigitsOnly, Keys("12\x1b"), "12", FieldEnd::kEsc},
    };
    // A new harness for each case keeps keys, cursor and screen from carrying over to the next.
    for (const EditCase& c : cases) {
        LedgerHarness h;
        for (Key key : c.keys) {
            h.device.Press(key);
        }
        // Column 10 leaves column 9 free for the sign cell.
        h.con.Locate(5, 10);
        FieldEdit result = FieldEditor(h.ledger, c.buffer, c.options);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.end, c.end) << c.name;
        EXPECT_EQ(result.Escaped(), c.end == FieldEnd::kEsc) << c.name;
    }
}

TEST(FieldEditor, ShowsTheFieldAndClearsBehindTheResult) {
    LedgerHarness h;
    h.device.Type("12");
    h.con.Locate(5, 10);
    // No key ends this edit, so the run stops at the wait after 12, with the cursor on the third
    // place, column 12.
    h.Run([](Ledger& l) { FieldEditor(l, "______", kDigitsOnly); });
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(5, 9, 8), " 12 ___ ");  // the cursor cell shows its underscore as a blank
    // The high digit of an attribute is the background and the low one the foreground: 0x0F is
    // colour 15 on 0, 0x70 is 0 on 7.
    EXPECT_EQ(h.Attribute(5, 10), 0x0F);
    EXPECT_EQ(h.Attribute(5, 12), 0x70);  // the cursor cell, shown blank in reverse video
    EXPECT_EQ(h.Text(5, 12, 1), " ");
    EXPECT_EQ(h.Text(2, 2, 7), "9:05am ");  // the clock is drawn while waiting
}

TEST(FieldEditor, FinishPrintsTheSignedResult) {
    LedgerHarness h;
    h.device.Type("1234-");
    h.con.Locate(5, 65);
    FieldEditor(h.ledger, "__________", kSignedDigits);
    // The sign lands in column 64, before the field, and the digits fill 65 to 68. The blanks
    // after them show that no underscore of the ten-place template is left.
    EXPECT_EQ(h.Text(5, 64, 13), "-1234        ");
    EXPECT_EQ(h.con.screen().attribute(), 0x07);
}

TEST(FieldEditor, ClockIsRedrawnWhenTheMinuteChanges) {
    LedgerHarness h;
    // The time passes before Enter arrives. The clock is drawn only ahead of a wait, so it can
    // show 9:06 only if the first wait ended at the minute and a new pass began.
    h.device.Pass(61).Type("\r");
    h.con.Locate(5, 10);
    FieldEditor(h.ledger, "____", kDigitsOnly);
    EXPECT_EQ(h.Text(2, 2, 7), "9:06am ");
}

TEST(FieldEditor, IndicatorsWhileEnteringTransactions) {
    LedgerHarness h;
    // The indicators are drawn only for menu choices 1 and 2; without this line the Caps cells
    // would not be written.
    h.ledger.menuChoice = 1;
    h.device.SetShiftState(console::kCapsLockBit);
    h.device.Type("\r");
    h.con.Locate(5, 10);
    FieldEditor(h.ledger, "____", kDigitsOnly);
    EXPECT_EQ(h.Text(23, 39, 4), "Caps");
    // Only the Caps Lock bit is set, so the other indicator's cells stay blank.
    EXPECT_EQ(h.Text(23, 48, 4), "    ");
    EXPECT_EQ(h.Attribute(23, 39), 0x70);
}

TEST(ChoiceKey, AllowedKeysDefaultAndCase) {
    struct Case {
        const char* keys;
        const char* allowed;
        char defaultKey;
        bool upper;
        char expected;
    };
    // In "x\rn" the x is not allowed and Enter has only a blank default to take, so both are
    // passed over and n gives N. In the last case no upper case is asked for, so y comes back as
    // typed.
    const Case cases[] = {
        {"\r", "YyNn", 'N', true, 'N'},   {"y", "YyNn", 'N', true, 'Y'},
        {"x\rn", "YyNn", ' ', true, 'N'}, {"a7", "0123456789", ' ', false, '7'},
        {"y", "YyNn", 'N', false, 'y'},
    };
    for (const Case& c : cases) {
        LedgerHarness h;
        h.device.Type(c.keys);
        h.con.Locate(23, 23);
        EXPECT_EQ(ChoiceKey(h.ledger, c.allowed, c.defaultKey, c.upper), c.expected) << c.keys;
        EXPECT_EQ(h.Text(23, 23, 1), std::string(1, c.expected));
    }
}

TEST(ChoiceKey, ShowsTheDefaultInReverseVideo) {
    LedgerHarness h;
    h.con.Locate(16, 52);
    // With no key queued the run stops while waiting, so the default is still in reverse video,
    // not yet echoed as an answer.
    h.Run([](Ledger& l) { ChoiceKey(l, "NnYy", 'N', true); });
    EXPECT_EQ(h.Text(16, 52, 1), "N");
    EXPECT_EQ(h.Attribute(16, 52), 0x70);
    // Drawing the default and the clock must leave the cursor on the answer's cell.
    EXPECT_EQ(h.con.Column(), 52);
}

}  // namespace
}  // namespace ledger
