#include "wildcard.h"

#include <utility>

namespace mover {

namespace {

constexpr auto kNone = std::string_view::npos;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == kNone) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Once the field is used up, trailing "?" take nothing, as they did in the blank-padded fields
// of the old names ("FILE?.TXT" finds FILE.TXT). Backtracks only to the last "*", so any
// pattern is matched in time proportional to the product of the lengths.
bool FieldMatches(std::string_view pattern, std::string_view field) {
    std::size_t p = 0;
    std::size_t f = 0;
    std::size_t star = kNone;
    std::size_t star_f = 0;
    while (f < field.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_f = f;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || Lower(pattern[p]) == Lower(field[f]))) {
            ++p;
            ++f;
        } else if (star != kNone) {
            p = star + 1;
            f = ++star_f;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    const auto [pattern_name, pattern_extension] = SplitExtension(pattern);
    const auto [name_part, extension] = SplitExtension(name);
    return FieldMatches(pattern_name, name_part) && FieldMatches(pattern_extension, extension);
}

}  // namespace mover
