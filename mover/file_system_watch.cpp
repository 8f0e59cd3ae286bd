#include "file_system_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mover {

FileSystemWatch::~FileSystemWatch() {
    Clear();
}

bool FileSystemWatch::Watch(const TempFile& temp) {
    if (handles_.contains(temp.device())) {
        return true;
    }
    // A link has no handle of its own; its directory is on the same file system.
    const int fd = temp.fd() >= 0
                       ? fcntl(temp.fd(), F_DUPFD_CLOEXEC, 0)
                       : open(temp.directory().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    handles_.emplace(temp.device(), fd);
    return true;
}

int FileSystemWatch::Sync(dev_t device) const {
    const auto handle = handles_.find(device);
    if (handle == handles_.end()) {
        return EBADF;
    }
    return syncfs(handle->second) == 0 ? 0 : errno;
}

void FileSystemWatch::Clear() {
    for (const auto& [device, fd] : handles_) {
        close(fd);
    }
    handles_.clear();
}

}  // namespace mover
