#pragma once

#include <cstdint>

namespace console {

// Bits 4 and 5 of the BIOS equipment byte name the display adapter.
inline constexpr uint8_t kVideoModeBits = 0x30;
inline constexpr uint8_t kColourVideoMode = 0x20;  // 80x25 colour
inline constexpr uint8_t kMonochromeVideoMode = 0x30;

// Where the adapter's text memory answers.
inline constexpr uint16_t kColourSegment = 0xB800;
inline constexpr uint16_t kMonochromeSegment = 0xB000;

constexpr bool IsMonochromeAdapter(uint8_t equipment) {
    return (equipment & kVideoModeBits) == kMonochromeVideoMode;
}

// How a monochrome screen shows an attribute byte: a background other than black is reverse
// video, a bright foreground bold, a blue one underlined, bit 7 blinking.
struct MonochromeLook {
    bool reverse = false;
    bool bold = false;
    bool underline = false;
    bool blink = false;

    bool operator==(const MonochromeLook&) const = default;
};

constexpr MonochromeLook MonochromeLookOf(uint8_t attribute) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    return MonochromeLook{background != 0, (foreground & 0x08) != 0, (foreground & 0x07) == 1,
                          (attribute & 0x80) != 0};
}

}  // namespace console
