/*
 * Checks, pair by pair, how errno values turn into the DosError codes of the move.
 */
#include "mover/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace mover {
namespace {

TEST(DosErrorFromErrno, MapsTheErrorsTheMoveFlowTellsApart) {
    const std::pair<int, DosError> cases[] = {
        {0, DosError::kNone},
        {ENOENT, DosError::kFileNotFound},
        {ENOTDIR, DosError::kPathNotFound},
        {EACCES, DosError::kAccessDenied},
        {EPERM, DosError::kAccessDenied},
        {EEXIST, DosError::kAccessDenied},
        {EISDIR, DosError::kAccessDenied},
        {EXDEV, DosError::kNotSameDevice},
        {EROFS, DosError::kWriteProtected},
        {EIO, DosError::kGeneralFailure},
        {ENAMETOOLONG, DosError::kGeneralFailure},
    };
    // Several values may share a code: EACCES, EPERM, EEXIST and EISDIR all give kAccessDenied.
    // The errno in the message tells which pair failed.
    for (const auto& [err, expected] : cases) {
        EXPECT_EQ(DosErrorFromErrno(err), expected) << "errno " << err;
    }
}

}  // namespace
}  // namespace mover
