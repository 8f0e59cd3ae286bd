#pragma once

#include <optional>
#include <string>

#include "console/keys.h"
#include "nattern/terminal_type.h"

namespace nattern {

// The modes of the emulated screen that change what keys send.
struct KeyModes {
    bool cursorKeysApplication = false;
    bool newLineMode = false;
};

// What a key sends to the remote in an emulated terminal type, or nothing for a key that is not
// the line's (the function keys of the program, and keys no VT has).
std::optional<std::string> KeyBytes(TerminalType type, console::Key key, KeyModes modes);

}  // namespace nattern
