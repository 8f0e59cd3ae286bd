#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Both "\" and "/" separate directories, so names typed either way work.
constexpr bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The drive letter, in upper case, of a name that starts with a letter and a colon.
std::optional<char> DriveLetter(std::string_view name);

// The name up to and including its last separator, or else its drive colon, or else nothing.
std::string_view DirectoryPrefix(std::string_view name);

bool HasWildcards(std::string_view name);

// A name as this system writes it: "/" between directories, everything else as typed.
std::string WithSlashes(std::string_view name);

// A name's two fields, split at its last ".": the name part and the extension (empty when the
// name has no ".").
struct NameFields {
    std::string_view name;
    std::string_view extension;
};
NameFields SplitExtension(std::string_view name);

// Whether a bare name has the 8.3 form: a name part of 1 to 8 characters, at most one ".", and
// an extension of up to 3.
bool IsEightThree(std::string_view name);

}  // namespace dos
