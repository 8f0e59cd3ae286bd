/*
 * Translates errno values through one table whose rows hold both answers, the number for the
 * programs and the code for the services. ErrorNumberOf and ServiceCodeOf each fetch a row with
 * RowOf and return one column of it. An errno without a row gets kUnlisted, so a lookup cannot
 * fail.
 */
#include "dos/error_numbers.h"

#include <cerrno>

namespace dos {

namespace {

struct ErrnoRow {
    int err;
    int number;
    ServiceCode code;
};

using S = ServiceCode;
namespace e = error;

// An errno not listed is a device error to the programs and a general failure to the services.
// The rename service answers "access denied" when the new name is taken.
constexpr ErrnoRow kRows[] = {
    {0, e::kDeviceIoError, S::kNone},
    {ENOENT, e::kFileNotFound, S::kFileNotFound},
    {ENOTDIR, e::kFileNotFound, S::kPathNotFound},
    {ENOSPC, e::kDiskFull, S::kGeneralFailure},
    {EDQUOT, e::kDiskFull, S::kGeneralFailure},
    {EROFS, e::kWriteProtected, S::kWriteProtected},
    {EACCES, e::kWriteProtected, S::kAccessDenied},
    {EPERM, e::kWriteProtected, S::kAccessDenied},
    {EMFILE, e::kTooManyFiles, S::kGeneralFailure},
    {ENFILE, e::kTooManyFiles, S::kGeneralFailure},
    {ENAMETOOLONG, e::kBadFileName, S::kGeneralFailure},
    {EINVAL, e::kBadFileName, S::kGeneralFailure},
    {EISDIR, e::kBadFileName, S::kAccessDenied},
    {EBADF, e::kBadFileNumber, S::kGeneralFailure},
    {EEXIST, e::kFileAlreadyExists, S::kAccessDenied},
    {ENOTEMPTY, e::kDeviceIoError, S::kAccessDenied},
    {EXDEV, e::kDeviceIoError, S::kNotSameDevice},
    {ENOMEM, e::kOutOfMemory, S::kGeneralFailure},
    {ENXIO, e::kDeviceUnavailable, S::kGeneralFailure},
    {ENODEV, e::kDeviceUnavailable, S::kGeneralFailure},
    {ETIMEDOUT, e::kDeviceTimeout, S::kGeneralFailure},
    {EAGAIN, e::kDeviceTimeout, S::kGeneralFailure},
};

// The 0 is a filler that RowOf does not compare. EIO, for example, ends here with 57 and
// kGeneralFailure, while errno 0 has its own row with kNone.
constexpr ErrnoRow kUnlisted = {0, e::kDeviceIoError, S::kGeneralFailure};

const ErrnoRow& RowOf(int err) {
    // The first match wins, so a second row for the same errno would have no effect.
    for (const ErrnoRow& row : kRows) {
        if (row.err == err) {
            return row;
        }
    }
    return kUnlisted;
}

}  // namespace

int ErrorNumberOf(int err) {
    return RowOf(err).number;
}

ServiceCode ServiceCodeOf(int err) {
    return RowOf(err).code;
}

}  // namespace dos
