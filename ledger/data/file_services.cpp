/*
 * Resolves company file names to host paths and creates, reads, replaces and backs up the files
 * behind them. New contents go to a temporary file beside the destination, are synced there and
 * then take the destination's name by a rename, so a reader finds either the old file or the new
 * one. Failures travel in errno through the low-level helpers, which is why cleanup saves and
 * restores it, until FailWithErrno turns it into a LedgerError carrying the step. InstallReplacing
 * adds a backup of the old file before the rename and a directory sync after it.
 */
#include "ledger/data/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "dos/drives.h"
#include "dos/error_numbers.h"
#include "ledger/data/crash_point.h"
#include "ledger/data/ledger_error.h"

namespace ledger {

bool ResolveFileName(std::string_view formed, std::string& path) {
    std::optional<std::string> host = dos::HostPath(formed);
    if (!host) {
        return false;
    }
    path = dos::FindInAnyCase(*host);
    return true;
}

std::string ResolvedFileName(std::string_view formed, int step) {
    std::string path;
    if (!ResolveFileName(formed, path)) {
        throw LedgerError(error::kDeviceUnavailable, step,
                          std::string(formed) + ": the drive is not mapped");
    }
    return path;
}

void FailWithErrno(int step, const std::string& file, const std::string& what) {
    int saved = errno;
    throw LedgerError(dos::ErrorNumberOf(saved), step,
                      file + ": " + what + ": " + std::strerror(saved));
}

void RenameReplacing(const std::string& from, const std::string& to, int step) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return;
    }
    // ENOENT is accepted, since a missing target needs no room made; the second rename then
    // reports the real cause. From this delete until that rename nothing stands at `to`, unlike in
    // InstallReplacing.
    if (unlink(to.c_str()) != 0 && errno != ENOENT) {
        FailWithErrno(step, to, "cannot delete it to make room");
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        FailWithErrno(step, from, "cannot rename it to " + to);
    }
}

unsigned PermissionsFor(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    // umask() reports the old mask only by setting a new one, so the old one is put back at once.
    // A umask of 022 gives 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

namespace {

// Writes all the bytes at the descriptor's position; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        // A write may take only part: after 4 of 10 bytes, the next turn starts at the fifth.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

FileAccess AccessLike(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return FileAccess{st.st_mode & 07777, st.st_gid};
    }
    return FileAccess{PermissionsFor(path), std::nullopt};
}

bool ApplyAccess(int fd, const FileAccess& access) {
    struct stat st {};
    // EPERM is passed over, so a user who may not give the group still gets the permission bits
    // set; another fchown failure ends the call. The -1 leaves the owner as it is.
    if (access.group && fstat(fd, &st) == 0 && st.st_gid != *access.group &&
        fchown(fd, static_cast<uid_t>(-1), *access.group) != 0 && errno != EPERM) {
        return false;
    }
    // After the group: a change of group may clear the set-group-ID bit.
    return fchmod(fd, static_cast<mode_t>(access.mode)) == 0;
}

int CreateNewFile(const std::string& path, const FileAccess& access, int flags) {
    // Starts at 0600 so that other users cannot open the file before its group and final bits are
    // set.
    int fd = open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (!ApplyAccess(fd, access)) {
        int saved = errno;
        close(fd);
        unlink(path.c_str());
        errno = saved;
        return -1;
    }
    return fd;
}

std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step,
                                 const FileAccess& access) {
    // The same directory keeps the later rename within one file system, where it can replace the
    // target in one step.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        FailWithErrno(step, path, "cannot create a new copy");
    }
    std::string temporary(name.data());
    // Synced before the name is returned, so that the rename cannot reach the disk ahead of the
    // contents. The chain stops at the first failure and leaves its errno for the line below.
    bool written = WriteAll(fd, bytes) && ApplyAccess(fd, access) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        errno = saved;
        FailWithErrno(step, path, "cannot write");
    }
    return temporary;
}

std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step,
                                 unsigned permissions) {
    return WriteTemporaryBeside(path, bytes, step, FileAccess{permissions, std::nullopt});
}

namespace {

// Keeps `target` as `backup` by a copy, for file systems that refuse hard links.
void CopyAsBackup(const std::string& target, const std::string& backup, int step) {
    std::string bytes;
    if (!ReadWholeFile(target, bytes)) {
        FailWithErrno(step, target, "cannot read it to keep a backup");
    }
    RenameIntoPlace(WriteTemporaryBeside(backup, bytes, step, AccessLike(target)), backup, step);
}

// A new hard link to `target` under a temporary name beside `besides`: the name, or "" with
// errno set.
std::string LinkBeside(const std::string& target, const std::string& besides) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string pattern = besides + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // The name is taken by a file of our own and given to the link at once.
        int fd = mkstemp(name.data());
        if (fd < 0) {
            return "";
        }
        close(fd);
        // link() refuses a name that exists, so the placeholder has to go first. If another
        // process takes the name in between, link() gives EEXIST and the loop tries a new one,
        // eight times at most.
        unlink(name.data());
        if (link(target.c_str(), name.data()) == 0) {
            return name.data();
        }
        if (errno != EEXIST) {
            return "";
        }
    }
    return "";
}

// The file at `target` becomes `backup` as well, replacing an older backup by one rename, so
// that once there has been a backup there always is one; nothing when there is no such file.
void KeepAsBackup(const std::string& target, const std::string& backup, int step) {
    std::string linked = LinkBeside(target, backup);
    // No target, as on a first install, means there is nothing to keep. Other failures, such as a
    // refused link, fall through to the copy.
    if (linked.empty() && errno == ENOENT) {
        return;
    }
    if (linked.empty()) {
        CopyAsBackup(target, backup, step);
        return;
    }
    CrashPoint("backup-linked");
    if (std::rename(linked.c_str(), backup.c_str()) != 0) {
        int saved = errno;
        unlink(linked.c_str());
        errno = saved;
        FailWithErrno(step, backup, "cannot put the backup in place");
    }
    // A backup that is already this very file is left as it is by the rename, name and all.
    unlink(linked.c_str());
}

}  // namespace

void RenameIntoPlace(const std::string& fresh, const std::string& target, int step) {
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        int saved = errno;
        unlink(fresh.c_str());
        errno = saved;
        FailWithErrno(step, target, "cannot put the new file in place");
    }
}

void InstallReplacing(const std::string& fresh, const std::string& target,
                      const std::string& backup, int step) {
    // The backup comes first, while `target` still names the old file; the rename then moves only
    // the name, and the old contents live on under `backup`. `fresh` is kept on failure because
    // the period close finishes from it at the next start.
    KeepAsBackup(target, backup, step);
    CrashPoint("backup-kept");
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        FailWithErrno(step, target, "cannot put the new file in place");
    }
    SyncDirectoryOf(target);
}

std::string BaseNameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::string DirectoryOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "./" : path.substr(0, cut + 1);
}

void SyncDirectoryOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    std::string directory = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a plain file";
}

[[noreturn]] void FailNotRegular(mode_t mode, const std::string& fileName, int step) {
    throw NotRegularFile(error::kBadFileMode, step,
                         fileName + ": not a regular file (" + KindOf(mode) + ")");
}

}  // namespace

int OpenRegularFile(const std::string& path, int flags, const std::string& fileName, int step) {
    struct stat st {};
    // Checked before opening, since merely opening a device can have effects. stat follows links,
    // so a link to a regular file passes; when stat fails, open is left to report why.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FailNotRegular(st.st_mode, fileName, step);
    }
    // Non-blocking, so that a FIFO put in its place meanwhile cannot hold the open.
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // The name may have changed hands since stat, so the file actually opened is checked again.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        FailNotRegular(st.st_mode, fileName, step);
    }
    // O_NONBLOCK served only the open; it is cleared so that the caller gets ordinary blocking
    // behaviour.
    int status = fcntl(fd, F_GETFL);
    if (status >= 0) {
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

}  // namespace ledger

namespace ledger {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool read = ReadWholeDescriptor(fd, bytes);
    int saved = errno;
    close(fd);
    errno = saved;
    return read;
}

bool ReadWholeDescriptor(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        // Reads at an explicit offset, so the descriptor's own position neither matters nor moves.
        // With full reads, 70000 bytes come as 65536 at offset 0, 4464 at 65536, then 0 at 70000,
        // which ends the loop.
        ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace ledger
