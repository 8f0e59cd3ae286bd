/*
 * Turns one key press into the bytes an emulated terminal sends, keeping no state. Extended keys
 * are looked up by scan code in ExtendedKeyBytes; the others send their character code, once Enter
 * and Backspace have been singled out.
 */
#include "nattern/terminal_keys.h"

namespace nattern {
namespace {

std::optional<std::string> ExtendedKeyBytes(uint8_t scan, KeyModes modes) {
    namespace s = console::scan;
    // Only the four arrows use this lead: Up is ESC O A in application mode and ESC [ A otherwise.
    std::string cursorLead = modes.cursorKeysApplication ? "\x1bO" : "\x1b[";
    switch (scan) {
        case s::kUp:
            return cursorLead + "A";
        case s::kDown:
            return cursorLead + "B";
        case s::kRight:
            return cursorLead + "C";
        case s::kLeft:
            return cursorLead + "D";
        case s::kHome:
            return "\x1b[1~";
        case s::kIns:
            return "\x1b[2~";
        case s::kDel:
            return "\x1b[3~";
        case s::kEnd:
            return "\x1b[4~";
        case s::kPgUp:
            return "\x1b[5~";
        case s::kPgDn:
            return "\x1b[6~";
        case s::kShiftTab:
            return "\x1b[Z";
        default:
            // SendEmulatedKey hands a key without bytes to HandleFunctionKey.
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> KeyBytes(TerminalType type, console::Key key, KeyModes modes) {
    if (key.IsExtended()) {
        return ExtendedKeyBytes(key.scan, modes);
    }
    if (key.code == console::kEnter) {
        return modes.newLineMode ? "\r\n" : "\r";
    }
    if (key.code == console::kBackspace) {
        // The ANSI type sends 8, the others 127.
        return std::string(1, type == TerminalType::kAnsi ? '\x08' : '\x7f');
    }
    return std::string(1, static_cast<char>(key.code));
}

}  // namespace nattern
