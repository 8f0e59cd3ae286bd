#pragma once

#include <optional>
#include <vector>

#include "console/keys.h"

namespace console {

// What the terminal library read: a key code (function and cursor keys) or a character.
struct TerminalInput {
    bool isKeyCode = false;
    int value = 0;  // a curses key code, or a Unicode character
};

// The system's key for a terminal input, or nothing for keys the programs do not know.
std::optional<Key> DecodeTerminalInput(TerminalInput input);

// The system's keys for the inputs that one read of the terminal gave without waiting. A
// terminal sends Alt with a key as Esc followed at once by that key, and a key the terminal
// library does not know as Esc followed by the rest of its sequence: neither is a key of the
// programs, and both are dropped. An Esc that nothing follows is a lone Esc.
std::vector<Key> DecodeTerminalInputs(const std::vector<TerminalInput>& inputs);

}  // namespace console
