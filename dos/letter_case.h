#pragma once

#include <string>
#include <string_view>

namespace dos {

// Letter case as the system knows it: only the 26 letters have two cases; every other byte,
// code page 437 letters included, stays as it is.
constexpr char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string ToUpper(std::string_view text);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos
