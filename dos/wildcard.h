#pragma once

#include <string_view>

namespace dos {

// Whether a bare name matches the last component of a search pattern, the one rule of the
// directory search and the directory listing. The pattern and the name are each split at their
// last "." into a name part and an extension, matched separately, letter case ignored: "?" is
// any one character, or nothing once the name's part is used up; "*" takes the rest of its
// part, whatever follows it there. So "*.*" matches every name, "*" and "*." only names
// without an extension, and "A*B.TXT" finds AXYZ.TXT.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace dos
