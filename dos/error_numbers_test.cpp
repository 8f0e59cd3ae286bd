/*
 * Pins the errno translation with two tables of expected results, one for each lookup function.
 * The loops carry on after a mismatch and name the errno that failed.
 */
#include "dos/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace dos {
namespace {

// The numbers as the programs show them, so a renumbered constant is caught as well.
TEST(ErrorNumberOf, GivesTheSystemsNumbers) {
    // EIO has no row of its own, so its 57 checks the fallback; 0 gives 57 as well, but through a
    // listed row.
    const std::pair<int, int> cases[] = {
        {ENOENT, 53},       {ENOTDIR, 53},   {ENOSPC, 61},    {EDQUOT, 61},
        {EROFS, 70},        {EACCES, 70},    {EPERM, 70},     {EIO, 57},
        {EMFILE, 67},       {ENFILE, 67},    {EINVAL, 64},    {EISDIR, 64},
        {ENAMETOOLONG, 64}, {EBADF, 52},     {EEXIST, 58},    {ENOMEM, 7},
        {ENXIO, 68},        {ENODEV, 68},    {ETIMEDOUT, 24}, {EAGAIN, 24},
        {EXDEV, 57},        {ENOTEMPTY, 57}, {0, 57},
    };
    for (const auto& [err, expected] : cases) {
        EXPECT_EQ(ErrorNumberOf(err), expected) << "errno " << err;
    }
}

TEST(ServiceCodeOf, MapsTheErrorsTheMoveFlowTellsApart) {
    // EROFS and EACCES share the number 70 above but come apart here, as kWriteProtected and
    // kAccessDenied. EIO again checks the fallback.
    const std::pair<int, ServiceCode> cases[] = {
        {0, ServiceCode::kNone},
        {ENOENT, ServiceCode::kFileNotFound},
        {ENOTDIR, ServiceCode::kPathNotFound},
        {EACCES, ServiceCode::kAccessDenied},
        {EPERM, ServiceCode::kAccessDenied},
        {EEXIST, ServiceCode::kAccessDenied},
        {EISDIR, ServiceCode::kAccessDenied},
        {EXDEV, ServiceCode::kNotSameDevice},
        {EROFS, ServiceCode::kWriteProtected},
        {EIO, ServiceCode::kGeneralFailure},
        {ENAMETOOLONG, ServiceCode::kGeneralFailure},
    };
    for (const auto& [err, expected] : cases) {
        EXPECT_EQ(ServiceCodeOf(err), expected) << "errno " << err;
    }
}

}  // namespace
}  // namespace dos
