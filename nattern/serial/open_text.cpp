/*
 * Reads an open text into OpenSettings, checks the numbers and gives their line control register
 * value. Parsing and range checking are separate steps: ParseOpenText refuses only a wrong form,
 * so its result may hold 9 data bits until RefusedSetting is asked. LineControlOf expects settings
 * that have passed that check.
 */
#include "nattern/serial/open_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "dos/letter_case.h"

namespace nattern::serial {
namespace {

// There is one item more than there are commas, so an empty text gives one empty item. The items
// are views into `text` and must not outlive it.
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

// The number must fill the whole item: "300x", a leading space, a plus sign or a value too big for
// long gives nothing. A minus sign is accepted here.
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
    // The one-character check also makes reading items[1][0] below valid.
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

std::optional<std::string> RefusedSetting(const OpenSettings& settings) {
    if (settings.baud < 1 || settings.baud > kMostBaud) {
        return std::to_string(settings.baud) + " is not a speed in baud";
    }
    if (settings.dataBits < 5 || settings.dataBits > 8) {
        return "a line takes 5 to 8 data bits, not " + std::to_string(settings.dataBits);
    }
    if (settings.stopBits != 1 && settings.stopBits != 2) {
        return "a line takes 1 or 2 stop bits, not " + std::to_string(settings.stopBits);
    }
    return std::nullopt;
}

// For 300,E,7,1 the data bits give 0x02, and parity adds 0x08 and 0x10 for even: 0x1A. For 8,N,1
// it is 0x03.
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
