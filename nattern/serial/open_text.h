#pragma once

#include <termios.h>

#include <optional>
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

// The termios speed of a rate in baud, or nothing when this system has no such rate.
std::optional<speed_t> TermiosSpeed(long baud);

// Raw mode with the settings' data bits, parity and stop bits, modem signals not waited for.
void SetRawMode(const OpenSettings& settings, termios& mode);

// The line control register of the settings: data bits, stop bits and parity, no break.
uint8_t LineControlOf(const OpenSettings& settings);

}  // namespace nattern::serial
