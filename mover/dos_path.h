#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mover {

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
std::string DisplayName(std::string_view name);

}  // namespace mover
