/*
 * Makes a file, symbolic link or hard link under a hidden name, dresses it with the source's
 * owner, mode and times, and renames it into place. A non-empty path_ means the hidden name exists
 * and holds a removal slot, and both end together in Unregister. Creation, placing and removal
 * each run under a SignalHold, so the signal handler's list matches the disk. SetTimes belongs
 * after the last write, because writing changes the modification time.
 */
#include "mover/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "mover/file_services.h"
#include "mover/signal_cleanup.h"

namespace mover {

namespace {

// Hidden, so that a search of the destination directory never finds a copy in the making.
constexpr const char* kNamePrefix = "/.mover-";

std::string RandomSuffix(std::random_device& random) {
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    return suffix;
}

}  // namespace

// After a successful Place path_ is empty, so only a copy that was not placed is unlinked.
TempFile::~TempFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!path_.empty()) {
        SignalHold hold;
        unlink(path_.c_str());
        Unregister();
    }
}

// Call with the signals held.
bool TempFile::Register(std::string path) {
    struct stat info {};
    int err = 0;
    // lstat describes a symbolic link itself, so device_ and inode_ are not those of its target.
    if (lstat(path.c_str(), &info) != 0) {
        err = errno;
    } else if ((slot_ = RegisterForRemoval(path)) < 0) {
        err = EMFILE;  // more copies in flight than can be cleaned up after a signal
    }
    if (err != 0) {
        // unlink may change errno, so the first error is put back after it. path_ is still empty
        // here, and the destructor has nothing left to remove.
        unlink(path.c_str());
        errno = err;
        return false;
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    path_ = std::move(path);
    return true;
}

// Call with the signals held.
void TempFile::Unregister() {
    ClearRemoval(slot_);
    slot_ = -1;
    path_.clear();
}

bool TempFile::CreateFile() {
    std::string path = directory_ + kNamePrefix + "XXXXXX";
    // Held from before the file exists until it is registered, so that no signal falls between the
    // two.
    SignalHold hold;
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    fd_ = fd;
    return Register(std::move(path));
}

// Symbolic and hard links are made under a random name, as there is no call that picks one.
template <typename MakeName>
bool TempFile::CreateByName(MakeName make) {
    std::random_device random;
    SignalHold hold;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = directory_ + kNamePrefix + RandomSuffix(random);
        if (make(path) == 0) {
            return Register(std::move(path));
        }
        // Only a name already taken is worth another random one; another error ends the attempts
        // with its errno.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool TempFile::CreateLink(const std::string& target) {
    return CreateByName(
        [&](const std::string& path) { return symlink(target.c_str(), path.c_str()); });
}

bool TempFile::CreateHardLink(const std::string& existing) {
    return CreateByName(
        [&](const std::string& path) { return link(existing.c_str(), path.c_str()); });
}

bool TempFile::TakeOwnerAndMode(const struct stat& source) {
    if (fd_ < 0) {
        lchown(path_.c_str(), source.st_uid, source.st_gid);
        return true;  // a link has no permission bits of its own
    }
    const bool ownerKept = fchown(fd_, source.st_uid, source.st_gid) == 0;
    if (!ownerKept) {
        // An owner of -1 leaves the owner as it is and changes the group alone.
        [[maybe_unused]] const int groupKept = fchown(fd_, static_cast<uid_t>(-1), source.st_gid);
    }
    // Set after fchown, which can clear the set-ID bits. Without the owner, 04755 becomes 0755;
    // the sticky bit stays in either case.
    const mode_t mode = source.st_mode & (ownerKept ? 07777 : 01777);
    return fchmod(fd_, mode) == 0;
}

bool TempFile::SetTimes(const struct stat& source) {
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (fd_ >= 0) {
        return futimens(fd_, times) == 0;
    }
    return utimensat(AT_FDCWD, path_.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TempFile::Close() {
    if (fd_ < 0) {
        return true;
    }
    const bool closed = close(fd_) == 0;
    // Forgotten even when close fails, so the destructor cannot close a number that may since
    // belong to another file.
    fd_ = -1;
    return closed;
}

TempFile::PlaceResult TempFile::Place(const std::string& dest, bool replace) {
    SignalHold hold;
    int err = RenameNoReplace(path_, dest);
    PlaceResult placed = PlaceResult::kPlaced;
    // The plain rename runs only after the first attempt met an existing name, which is how
    // kReplaced is told from kPlaced.
    if (err == EEXIST && replace) {
        err = std::rename(path_.c_str(), dest.c_str()) == 0 ? 0 : errno;
        placed = PlaceResult::kReplaced;
    }
    if (err == EEXIST) {
        return PlaceResult::kDestinationExists;
    }
    if (err != 0) {
        // The copy stays registered on failure, so the destructor still removes it.
        errno = err;
        return PlaceResult::kRenameFailed;
    }
    Unregister();
    return placed;
}

}  // namespace mover
