#pragma once

#include <string_view>

namespace mover {

// Whether a name matches the last component of a search pattern. The pattern and the name are
// each split at their last "." into a name part and an extension, and the parts are matched
// separately, letter case ignored: "*" takes the rest of its part, "?" any one character. So
// "*.*" matches every name, "*" and "*." only names without an extension.
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace mover
