#pragma once

#include <string>

namespace nattern {

// The path of a file name as typed: an optional drive letter with a colon (drive X is the
// directory of the DRIVE_X setting), "\" or "/" between directories. For an existing file a
// name that differs only in letter case is found as well. Throws Failure: 64 for a name that
// is empty or holds control characters, 71 for a drive that is not valid.
std::string PathOfName(const std::string& name, bool existing);

}  // namespace nattern
