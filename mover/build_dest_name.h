#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mover {

// The destination name for a found name under a destination pattern; none when the pattern
// has a colon that is not a drive colon. The extension of a found name is what follows its
// last ".", so that "*.*" keeps every dot of a long name.
std::optional<std::string> BuildDestName(std::string_view pattern, std::string_view foundName);

}  // namespace mover
