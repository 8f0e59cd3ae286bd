/*
 * Extends the header's single-character rules to whole strings, whatever the locale.
 */
#include "dos/letter_case.h"

#include <algorithm>

namespace dos {

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = ToUpper(c);
    }
    return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    // Texts of different lengths are unequal.
    return std::ranges::equal(a, b, [](char x, char y) { return ToLower(x) == ToLower(y); });
}

}  // namespace dos
