#include "nattern/nattern_error.h"

#include <cerrno>

namespace nattern {

int ErrorCodeOf(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
            return error::kFileNotFound;
        case ENOSPC:
        case EDQUOT:
            return error::kDiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return error::kWriteProtected;
        case EMFILE:
        case ENFILE:
            return error::kTooManyFiles;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
            return error::kBadFileName;
        case EBADF:
            return error::kBadFileNumber;
        case ETIMEDOUT:
        case EAGAIN:
            return error::kDeviceTimeout;
        default:
            return error::kDeviceIoError;
    }
}

}  // namespace nattern
