#pragma once

#include <optional>

#include "console/keys.h"

namespace console {

// What the terminal library read: a key code (function and cursor keys) or a character.
struct TerminalInput {
    bool isKeyCode = false;
    int value = 0;  // a curses key code, or a Unicode character
};

// The system's key for a terminal input, or nothing for keys the programs do not know.
std::optional<Key> DecodeTerminalInput(TerminalInput input);

}  // namespace console
