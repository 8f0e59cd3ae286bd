/*
 * Answers questions about paths (what a name is, whether two names share a mount or a file,
 * whether a delete would work, what space is free) and does the renames. The rename functions turn
 * errno into a SystemAnswer, looking at the paths again where one errno has several causes. No
 * state is kept between calls, so an answer holds only for the moment it was asked. DirectoryOf
 * works on text alone, and NearestExistingDirectory climbs with it until there is a directory that
 * can be asked about.
 */
#include "mover/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "mover/unique_fd.h"

namespace mover {

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool OnOneMount(const std::string& first, const std::string& second) {
    struct statx a {};
    struct statx b {};
    if (statx(AT_FDCWD, first.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &a) != 0 ||
        statx(AT_FDCWD, second.c_str(), 0, STATX_MNT_ID, &b) != 0) {
        return true;
    }
    // The kernel sets this bit only when it filled in the mount id, and both results need it.
    // Device numbers are the coarser fallback: two bind mounts of one file system share them,
    // though a rename between the two fails.
    if ((a.stx_mask & b.stx_mask & STATX_MNT_ID) != 0) {
        return a.stx_mnt_id == b.stx_mnt_id;
    }
    return a.stx_dev_major == b.stx_dev_major && a.stx_dev_minor == b.stx_dev_minor;
}

EntryKind KindOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return EntryKind::kMissing;
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target {};
        // A link whose target is gone fails this stat and so counts as a normal file.
        const bool isDirectory = stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
        return isDirectory ? EntryKind::kDirectory : EntryKind::kNormalFile;
    }
    if (S_ISREG(info.st_mode)) {
        return EntryKind::kNormalFile;
    }
    return S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kOther;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only EINVAL leads on to the plain rename; any other errno, EEXIST included, is the final
    // answer.
    if (errno != EINVAL) {
        return errno;
    }
    // A file system without the no-replace flag: check first, the best it allows.
    if (Exists(to)) {
        return EEXIST;
    }
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

SystemAnswer RenameAnswer(int err, const std::string& from, const std::string& to) {
    // ENOENT can mean the source or the destination's directory, so a source that still exists
    // puts the blame on the destination. The path lookup fails before mounts are compared: with
    // /mnt a separate mount and /mnt/x missing, moving /a/f to /mnt/x/f gives ENOENT, which
    // becomes "not the same device" here.
    if ((err == ENOENT || err == ENOTDIR) && Exists(from)) {
        if (!OnOneMount(from, NearestExistingDirectory(DirectoryOf(to)))) {
            return {DosError::kNotSameDevice, EXDEV};
        }
        return {DosError::kPathNotFound, err};
    }
    return AnswerFromErrno(err);
}

}  // namespace

SystemAnswer RenameFile(const std::string& from, const std::string& to) {
    return RenameAnswer(RenameNoReplace(from, to), from, to);
}

SystemAnswer ReplaceFile(const std::string& from, const std::string& to) {
    // The errno is taken as an argument, before RenameAnswer makes system calls of its own that
    // could change it.
    return RenameAnswer(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno, from, to);
}

int WhyNotDeletable(const std::string& path) {
    struct statx file {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_UID, &file) != 0) {
        return errno;
    }
    if (S_ISDIR(file.stx_mode)) {
        return EISDIR;
    }
    // These attributes refuse an unlink even to root, so they are checked apart from the
    // permissions.
    if ((file.stx_attributes & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0) {
        return EPERM;
    }
    const std::string directory = DirectoryOf(path);
    // A delete changes the directory, not the file, so the directory's permissions count.
    // AT_EACCESS tests the effective ids, as the unlink itself would.
    if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return errno;
    }
    struct stat parent {};
    if (stat(directory.c_str(), &parent) != 0) {
        return errno;
    }
    const uid_t user = geteuid();
    // In a sticky directory only root, the directory's owner or the file's owner may delete: user
    // 1000 gets EPERM for a file of user 1001 in a root-owned directory of mode 1777.
    const bool stickyRefuses = (parent.st_mode & S_ISVTX) != 0 && user != 0 &&
                               user != parent.st_uid && user != file.stx_uid;
    return stickyRefuses ? EPERM : 0;
}

std::optional<FileId> IdentityOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileId{info.st_dev, info.st_ino};
}

bool FileStamp::operator==(const FileStamp& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // The change time shows a write even when the modification time was set back afterwards.
    return id == other.id && size == other.size && same(modified, other.modified) &&
           same(changed, other.changed);
}

FileStamp StampOf(const struct stat& info) {
    return {{info.st_dev, info.st_ino}, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StampOf(info);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    const std::optional<FileId> a = IdentityOf(first);
    // Without the test of a, two missing names would compare equal as empty optionals.
    return a && a == IdentityOf(second);
}

std::optional<std::uint64_t> FreeSpace(const std::string& directory) {
    struct statvfs info {};
    if (statvfs(directory.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // A file system that counts no blocks at all (such as ramfs) sets no limit to tell.
    if (info.f_blocks == 0) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    // Counts the blocks open to ordinary users, in units of f_frsize. The cast comes first so that
    // the product is 64 bits wide: 2,000,000 blocks of 4096 bytes are 8,192,000,000.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "a/b/f" gives "a/b", while "/f" gives "/" rather than an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NearestExistingDirectory(std::string directory) {
    // Each step shortens the path, so the loop ends at "/" or ".": "a/b" goes to "a", then to ".".
    while (!IsDirectory(directory) && directory != "." && directory != "/") {
        directory = DirectoryOf(directory);
    }
    return directory;
}

bool SyncDirectory(const std::string& directory) {
    UniqueFd fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    // Some file systems cannot sync a directory; they keep nothing back either.
    return fsync(fd.get()) == 0 || errno == EINVAL;
}

}  // namespace mover
