#pragma once

#include <cstdint>

namespace console {

// A key as the programs see it: a character 1-255, or code 0 with the scan code of an
// extended key.
struct Key {
    uint8_t code = 0;
    uint8_t scan = 0;

    static constexpr Key Char(uint8_t c) { return Key{c, 0}; }
    static constexpr Key Extended(uint8_t s) { return Key{0, s}; }
    constexpr bool IsExtended() const { return code == 0; }
    constexpr bool operator==(const Key&) const = default;
};

namespace scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF3 = 61;
inline constexpr uint8_t kF4 = 62;
inline constexpr uint8_t kF5 = 63;
inline constexpr uint8_t kF6 = 64;
inline constexpr uint8_t kF7 = 65;
inline constexpr uint8_t kF8 = 66;
inline constexpr uint8_t kF9 = 67;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kIns = 82;
inline constexpr uint8_t kDel = 83;
// F11 as the extended keyboards deliver it.
inline constexpr uint8_t kF11 = 133;
// Stands in for Ctrl+PrtSc, which terminals cannot send.
inline constexpr uint8_t kF12 = 114;
}  // namespace scan

inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;

// Bits of the keyboard shift-state byte.
inline constexpr uint8_t kNumLockBit = 0x20;
inline constexpr uint8_t kCapsLockBit = 0x40;

}  // namespace console
