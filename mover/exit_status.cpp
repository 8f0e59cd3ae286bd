/*
 * Passes the classic status through, or folds it into one of three POSIX values.
 */
#include "mover/exit_status.h"

#include "mover/outcomes.h"

namespace mover {

int ExitStatus(StatusStyle style, int classic, bool everyFileMoved) {
    if (style == StatusStyle::kClassic) {
        return classic;
    }
    switch (classic) {
        case status::kAllDone:
            // Reaching the end is not enough for 0: kAllDone with a file left behind gives 1.
            return everyFileMoved ? posix_status::kAllMoved : posix_status::kNotAllMoved;
        case status::kNoParameters:
        case status::kParsingError:
            return posix_status::kBadUsage;
        default:
            return posix_status::kNotAllMoved;
    }
}

}  // namespace mover
