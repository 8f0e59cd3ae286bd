#include "mover/dos_error.h"

#include <cerrno>

namespace mover {

DosError DosErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return DosError::kNone;
        case ENOENT:
            return DosError::kFileNotFound;
        case ENOTDIR:
            return DosError::kPathNotFound;
        // The old rename service answered "access denied" when the new name was taken.
        case EACCES:
        case EPERM:
        case EEXIST:
        case ENOTEMPTY:
        case EISDIR:
            return DosError::kAccessDenied;
        case EXDEV:
            return DosError::kNotSameDevice;
        case EROFS:
            return DosError::kWriteProtected;
        default:
            return DosError::kGeneralFailure;
    }
}

SystemAnswer AnswerFromErrno(int err) {
    return {DosErrorFromErrno(err), err};
}

}  // namespace mover
