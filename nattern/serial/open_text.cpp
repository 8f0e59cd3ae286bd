#include "nattern/serial/open_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "dos/letter_case.h"

namespace nattern::serial {
namespace {

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> items;
    for (;;) {
        size_t comma = text.find(',');
        items.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return items;
        }
        text.remove_prefix(comma + 1);
    }
}

std::optional<long> WholeNumber(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<OpenSettings> ParseOpenText(std::string_view text) {
    constexpr std::string_view kDevice = "COM1:";
    if (text.size() < kDevice.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kDevice.size(); ++i) {
        if (dos::ToUpper(text[i]) != kDevice[i]) {
            return std::nullopt;
        }
    }
    std::vector<std::string_view> items = SplitAtCommas(text.substr(kDevice.size()));
    if (items.size() != 4 || items[1].size() != 1) {
        return std::nullopt;
    }
    OpenSettings settings;
    std::optional<long> baud = WholeNumber(items[0]);
    std::optional<long> data = WholeNumber(items[2]);
    std::optional<long> stop = WholeNumber(items[3]);
    settings.parity = dos::ToUpper(items[1][0]);
    if (!baud || !data || !stop ||
        std::string_view("EON").find(settings.parity) == std::string_view::npos) {
        return std::nullopt;
    }
    settings.baud = *baud;
    settings.dataBits = static_cast<int>(*data);
    settings.stopBits = static_cast<int>(*stop);
    return settings;
}

std::optional<speed_t> TermiosSpeed(long baud) {
    struct Rate {
        long baud;
        speed_t speed;
    };
    static constexpr Rate kRates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Rate& rate : kRates) {
        if (rate.baud == baud) {
            return rate.speed;
        }
    }
    return std::nullopt;
}

void SetRawMode(const OpenSettings& settings, termios& mode) {
    cfmakeraw(&mode);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    mode.c_cflag |= kSizes[std::clamp(settings.dataBits, 5, 8) - 5] | CLOCAL | CREAD;
    if (settings.parity != 'N') {
        mode.c_cflag |= PARENB;
        mode.c_iflag |= INPCK;
    }
    if (settings.parity == 'O') {
        mode.c_cflag |= PARODD;
    }
    if (settings.stopBits == 2) {
        mode.c_cflag |= CSTOPB;
    }
    // With no byte to wait for, a read of a tty would return 0 as at a hang-up.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
}

uint8_t LineControlOf(const OpenSettings& settings) {
    uint8_t value = static_cast<uint8_t>((settings.dataBits - 5) & 0x03);
    if (settings.stopBits == 2) {
        value |= 0x04;
    }
    if (settings.parity != 'N') {
        value |= 0x08;
    }
    if (settings.parity == 'E') {
        value |= 0x10;
    }
    return value;
}

}  // namespace nattern::serial
