/*
 * Sets one inode flag for the life of an object: the constructor reads the file's flags, adds its
 * bit and writes them back, and the destructor clears that bit only if this write had succeeded.
 */
#include "mover/tests/file_flags.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace mover::testing {

FileFlagMark::FileFlagMark(const std::filesystem::path& path, Flag flag)
    : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      flag_(flag == Flag::kImmutable ? FS_IMMUTABLE_FL : FS_APPEND_FL) {
    int flags = 0;
    if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= flag_;
        marked_ = ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
}

FileFlagMark::~FileFlagMark() {
    int flags = 0;
    if (marked_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        // Clears one bit of freshly read flags, so the file's other flags stay.
        flags &= ~flag_;
        ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace mover::testing
