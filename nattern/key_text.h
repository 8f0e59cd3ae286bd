#pragma once

#include <string>

#include "console/keys.h"

namespace nattern {

inline constexpr uint8_t kCancelCode = 3;
// The texts of the two keys that end an entry at once.
inline const std::string kCursorDownText = std::string(1, '\0') + '\x50';
inline const std::string kEndKeyText = std::string(1, '\0') + '\x4f';

// A key as text: one character, or a zero byte and the scan code of an extended key.
inline std::string KeyText(console::Key key) {
    if (key.IsExtended()) {
        return std::string(1, '\0') + static_cast<char>(key.scan);
    }
    return std::string(1, static_cast<char>(key.code));
}

}  // namespace nattern
