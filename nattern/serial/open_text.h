#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nattern::serial {

// The settings of an open text "COM1:speed,parity,data bits,stop bits".
struct OpenSettings {
    long baud = 300;
    char parity = 'E';  // E, O or N
    int dataBits = 7;
    int stopBits = 1;
};

// Nothing when the text is not an open text of the first serial line.
std::optional<OpenSettings> ParseOpenText(std::string_view text);

// The most baud that an open text may ask for; whether the device takes it is its driver's say.
inline constexpr long kMostBaud = 4'000'000'000;

// Why a line cannot be set so (a speed that is no speed, data or stop bits that no driver
// takes), or nothing when the device may be asked.
std::optional<std::string> RefusedSetting(const OpenSettings& settings);

// The line control register of the settings: data bits, stop bits and parity, no break.
uint8_t LineControlOf(const OpenSettings& settings);

}  // namespace nattern::serial
