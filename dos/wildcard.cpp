#include "dos/wildcard.h"

#include "dos/file_name.h"
#include "dos/letter_case.h"

namespace dos {

namespace {

// Fields compare as if padded with blanks, a "*" filling the rest of its field with "?": so a
// "*" ends the comparison of its field, and "?" past the end of the name's field matches the
// padding.
bool FieldMatches(std::string_view pattern, std::string_view field) {
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (c == '*') {
            return true;
        }
        const bool matches = c == '?' || (p < field.size() && ToLower(c) == ToLower(field[p]));
        if (!matches) {
            return false;
        }
    }
    return pattern.size() >= field.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    const NameFields mask = SplitExtension(pattern);
    const NameFields fields = SplitExtension(name);
    return FieldMatches(mask.name, fields.name) && FieldMatches(mask.extension, fields.extension);
}

}  // namespace dos
