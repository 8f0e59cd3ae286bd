#include "mover/wildcard.h"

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

// "*" takes the rest of the field, whatever follows it there, as the old directory search did
// ("A*B.TXT" finds AXYZ.TXT). Once the field is used up, trailing "?" take nothing, as they did
// in the blank-padded fields of the old names ("FILE?.TXT" finds FILE.TXT).
bool FieldMatches(std::string_view pattern, std::string_view field) {
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (c == '*') {
            return true;
        }
        const bool matches = c == '?' || (p < field.size() && Lower(c) == Lower(field[p]));
        if (!matches) {
            return false;
        }
    }
    return pattern.size() >= field.size();
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    const auto [pattern_name, pattern_extension] = SplitExtension(pattern);
    const auto [name_part, extension] = SplitExtension(name);
    return FieldMatches(pattern_name, name_part) && FieldMatches(pattern_extension, extension);
}

}  // namespace mover
