/*
 * Turns what curses read into the keys the programs know. One input goes either through the table
 * of key codes or through the character rules, and gives nothing when neither has a match. A batch
 * is walked from front to back: an Esc is skipped together with the inputs that belong to it, and
 * the others are decoded singly. Nothing is kept between calls, so a batch is judged by itself.
 */
#include "console/key_decoder.h"

#include <curses.h>

#include <algorithm>

#include "console/cp437.h"

namespace console {
namespace {

std::optional<Key> DecodeKeyCode(int code) {
    // Both numberings run without a gap here, so an offset is enough: KEY_F(3) gives 59 + 2 = 61.
    // F11 and F12 lie outside that run.
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        return Key::Extended(static_cast<uint8_t>(scan::kF1 + code - KEY_F(1)));
    }
    switch (code) {
        case KEY_F(11):
            return Key::Extended(scan::kF11);
        case KEY_F(12):
            return Key::Extended(scan::kF12);
        case KEY_BTAB:
            return Key::Extended(scan::kShiftTab);
        case KEY_HOME:
            return Key::Extended(scan::kHome);
        case KEY_UP:
            return Key::Extended(scan::kUp);
        case KEY_PPAGE:
            return Key::Extended(scan::kPgUp);
        case KEY_LEFT:
            return Key::Extended(scan::kLeft);
        case KEY_RIGHT:
            return Key::Extended(scan::kRight);
        case KEY_END:
            return Key::Extended(scan::kEnd);
        case KEY_DOWN:
            return Key::Extended(scan::kDown);
        case KEY_NPAGE:
            return Key::Extended(scan::kPgDn);
        case KEY_IC:
            return Key::Extended(scan::kIns);
        case KEY_DC:
            return Key::Extended(scan::kDel);
        case KEY_BACKSPACE:
            return Key::Char(kBackspace);
        case KEY_ENTER:
            return Key::Char(kEnter);
        default:
            return std::nullopt;
    }
}

std::optional<Key> DecodeCharacter(int ch) {
    // 127 is above the control range below, so it needs this test to become 8.
    if (ch == 127 || ch == 8) {
        return Key::Char(kBackspace);
    }
    // Control characters keep their number. Zero is left out because code 0 marks an extended key.
    if (ch >= 1 && ch < 32) {
        return Key::Char(static_cast<uint8_t>(ch));
    }
    if (auto code = UnicodeToCp437(static_cast<char32_t>(ch))) {
        return Key::Char(*code);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> DecodeTerminalInput(TerminalInput input) {
    return input.isKeyCode ? DecodeKeyCode(input.value) : DecodeCharacter(input.value);
}

namespace {

bool IsCharacter(const TerminalInput& input, int value) {
    return !input.isKeyCode && input.value == value;
}

// How many inputs from `start`, an Esc that something follows at once, make one key: the Esc
// and the next input, or a whole control sequence that the terminal library did not know
// (Esc [, parameters, a final character; Esc O and one character).
size_t EscapedKeyLength(const std::vector<TerminalInput>& inputs, size_t start) {
    // The caller has checked that an input follows the Esc.
    size_t i = start + 1;
    if (IsCharacter(inputs[i], 'O')) {
        // Three inputs for Esc O P, but two when the batch ends after the O.
        return std::min(inputs.size(), i + 2) - start;
    }
    if (!IsCharacter(inputs[i], '[')) {
        return 2;
    }
    // Esc [ 1 ; 5 C stops at the C with i = 5 and gives 6. Esc [ 1 Enter stops at Enter and gives
    // 3, so Enter is still decoded.
    for (++i; i < inputs.size(); ++i) {
        bool character = !inputs[i].isKeyCode;
        int value = inputs[i].value;
        if (!character || value < 0x20 || value > 0x3F) {
            // The final character ends the sequence; anything else is the next key.
            bool finalCharacter = character && value >= 0x40 && value <= 0x7E;
            return i - start + (finalCharacter ? 1 : 0);
        }
    }
    return i - start;
}

}  // namespace

std::vector<Key> DecodeTerminalInputs(const std::vector<TerminalInput>& inputs) {
    std::vector<Key> keys;
    size_t i = 0;
    while (i < inputs.size()) {
        // An Esc in last place falls through and is decoded as a key.
        if (IsCharacter(inputs[i], kEsc) && i + 1 < inputs.size()) {
            i += EscapedKeyLength(inputs, i);
            continue;
        }
        if (auto key = DecodeTerminalInput(inputs[i])) {
            keys.push_back(*key);
        }
        ++i;
    }
    return keys;
}

}  // namespace console
