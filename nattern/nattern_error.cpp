#include "nattern/failure.h"

#include <cerrno>

namespace nattern {

int ErrorCodeOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return 53;
        case ENOSPC:
        case EDQUOT:
            return 61;
        case EROFS:
        case EACCES:
        case EPERM:
            return 70;
        case EMFILE:
        case ENFILE:
            return 67;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
            return 64;
        case EBADF:
            return 52;
        case ETIMEDOUT:
        case EAGAIN:
            return 24;
        default:
            return 57;
    }
}

}  // namespace nattern
