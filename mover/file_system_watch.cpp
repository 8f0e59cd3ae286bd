#include "mover/file_system_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace mover {

namespace {

// The file systems whose sync writes every file and its metadata and then flushes the device.
// Elsewhere (FAT, FUSE, network file systems) a file system's sync may stop short of that.
bool SyncFlushesTheDevice(int fd) {
    struct statfs info {};
    if (fstatfs(fd, &info) != 0) {
        return false;
    }
    switch (info.f_type) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 as well
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:  // nothing to put on a disk
            return true;
        default:
            return false;
    }
}

}  // namespace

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
    handles_.emplace(temp.device(), Handle{fd, SyncFlushesTheDevice(fd)});
    return true;
}

bool FileSystemWatch::SyncsWhole(dev_t device) const {
    const auto handle = handles_.find(device);
    return handle != handles_.end() && handle->second.syncsWhole;
}

int FileSystemWatch::Sync(dev_t device) const {
    const auto handle = handles_.find(device);
    if (handle == handles_.end()) {
        return EBADF;
    }
    return syncfs(handle->second.fd) == 0 ? 0 : errno;
}

void FileSystemWatch::Clear() {
    for (const auto& [device, handle] : handles_) {
        close(handle.fd);
    }
    handles_.clear();
}

}  // namespace mover
