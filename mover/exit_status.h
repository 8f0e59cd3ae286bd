#pragma once

#include "mover/command_line.h"

namespace mover {

namespace posix_status {
inline constexpr int kAllMoved = 0;
inline constexpr int kNotAllMoved = 1;
inline constexpr int kBadUsage = 2;
}  // namespace posix_status

// The status the run ends with in the style asked for, from the classic status and whether
// every file found was moved. Among the classic ones, an empty command line, too many
// parameters and a destination pattern that cannot be built are bad usage.
int ExitStatus(StatusStyle style, int classic, bool everyFileMoved);

}  // namespace mover
