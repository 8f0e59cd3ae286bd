#pragma once

#include <string>
#include <string_view>

namespace ledger {

// The chart file's number form: "-" or one blank, the digits without leading zeros, one blank.
std::string NumberForm(double value);

// A numeric field read as the number at its start: leading blanks skipped, an optional sign and
// the digits after it; no digits read as 0. Inline: a pass over many records reads two fields
// of each.
inline double NumberAtStart(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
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
