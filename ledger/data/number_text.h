#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ledger {

// The chart file's number form: "-" or one blank, the digits without leading zeros, one blank.
std::string NumberForm(double value);

namespace number_text_detail {

// The value of the digits at the start of eight bytes and how many there are, when fewer than
// eight: a run of any length found without a branch per digit, as amount fields of every length
// follow each other in a pass over the records.
inline bool ShortDigitRun(const char* bytes, uint64_t& value) {
    uint64_t x = 0;
    std::memcpy(&x, bytes, sizeof x);
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    }
    uint64_t low = x & 0x7F7F7F7F7F7F7F7FULL;
    // The top bit of each byte: set where the byte is below '0', above '9' or not ASCII.
    uint64_t other = ((low + 0x4646464646464646ULL) | ~(low + 0x5050505050505050ULL) | x) &
                     0x8080808080808080ULL;
    if (other == 0) {
        return false;
    }
    int count = std::countr_zero(other) / 8;
    value = 0;
    if (count > 0) {
        // The digits moved to the end of the word behind zeros, then combined pairwise.
        uint64_t y = (x & 0x0F0F0F0F0F0F0F0FULL) << (8 * (8 - count));
        y = (y * 10 + (y >> 8)) & 0x00FF00FF00FF00FFULL;
        y = (y * 100 + (y >> 16)) & 0x0000FFFF0000FFFFULL;
        value = (y * 10000 + (y >> 32)) & 0xFFFFFFFFULL;
    }
    return true;
}

}  // namespace number_text_detail

// A numeric field read as the number at its start: leading blanks skipped, an optional sign and
// the digits after it; no digits read as 0. Inline: a pass over many records reads two fields
// of each.
inline double NumberAtStart(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < field.size()) {
        char c = field[i];
        negative = c == '-';
        i += static_cast<size_t>(c == '-' || c == '+');
    }
    uint64_t run = 0;
    if (field.size() - i >= 8 && number_text_detail::ShortDigitRun(field.data() + i, run)) {
        double value = static_cast<double>(run);
        return negative ? -value : value;
    }
    // Up to 15 digits the value is exact either way; whole numbers are quicker to add up.
    constexpr int kExactDigits = 15;
    long long whole = 0;
    for (int digits = 0; i < field.size() && static_cast<unsigned char>(field[i] - '0') < 10 &&
                         digits < kExactDigits;
         ++i, ++digits) {
        whole = whole * 10 + (field[i] - '0');
    }
    double value = static_cast<double>(whole);
    for (; i < field.size() && static_cast<unsigned char>(field[i] - '0') < 10; ++i) {
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace ledger
