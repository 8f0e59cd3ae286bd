#pragma once

#include <string>

#include "console/keys.h"

namespace nattern {

// A key of this code ends an entry at once (Ctrl+C; the console delivers Ctrl+Break so too).
inline constexpr uint8_t kCancelCode = 3;
// The two keys that end an entry at once and keep or confirm the parameters.
inline constexpr console::Key kCursorDownKey = console::Key::Extended(console::scan::kDown);
inline constexpr console::Key kEndKey = console::Key::Extended(console::scan::kEnd);

// A key as text: its character, or a zero byte and the scan code of an extended key.
inline std::string KeyText(console::Key key) {
    if (key.IsExtended()) {
        return std::string(1, '\0') + static_cast<char>(key.scan);
    }
    return std::string(1, static_cast<char>(key.code));
}

// Whether the key is the letter, in either case.
inline bool IsLetterKey(console::Key key, char capital) {
    return key.code == static_cast<uint8_t>(capital) ||
           key.code == static_cast<uint8_t>(capital + 32);
}

}  // namespace nattern
