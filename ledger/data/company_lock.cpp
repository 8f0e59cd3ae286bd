#include "ledger/data/company_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ledger/data/ledger_error.h"

namespace ledger {
namespace {

// The errors by which a file system says it has no locks of the kind asked for.
bool Unsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

// Read access is enough for a flock lock: whoever may read the books takes part in the locking.
int OpenLockFile(const std::string& path, const std::string& fileName,
                 const std::optional<FileAccess>& createWith) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, fileName, step::kLockCompany);
        if (fd >= 0 || errno != ENOENT || !createWith) {
            return fd;
        }
        fd = CreateNewFile(path, *createWith, O_RDONLY);
        if (fd >= 0) {
            SyncDirectoryOf(path);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

// The open-file-description lock of the whole file, on a descriptor open for writing when the
// lock is exclusive.
int OfdLock(int fd, CompanyLock::Mode mode) {
    struct flock range {};
    range.l_type = mode == CompanyLock::Mode::kSession ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    while (fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return 0;
}

}  // namespace

CompanyLock::CompanyLock(CompanyLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

CompanyLock& CompanyLock::operator=(CompanyLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

CompanyLock::Outcome CompanyLock::Take(const std::string& path, const std::string& fileName,
                                       Mode mode, const std::optional<FileAccess>& createWith) {
    Release();
    int fd = OpenLockFile(path, fileName, createWith);
    if (fd < 0) {
        return Outcome::kCannotOpen;
    }
    return Lock(fd, path, mode);
}

CompanyLock::Outcome CompanyLock::Lock(int fd, const std::string& path, Mode mode) {
    int operation = (mode == Mode::kSession ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int result;
    while ((result = flock(fd, operation)) != 0 && errno == EINTR) {
    }
    if (result != 0 && Unsupported(errno)) {
        // An exclusive lock of the other kind asks for a descriptor open for writing; without
        // one it is refused (EBADF) as unsupported for this user.
        if (mode == Mode::kSession) {
            int writable = OpenRegularFile(path, O_RDWR | O_NOFOLLOW, path, step::kLockCompany);
            if (writable >= 0) {
                close(fd);
                fd = writable;
            }
        }
        result = OfdLock(fd, mode);
        if (result != 0 && errno == EBADF) {
            errno = EOPNOTSUPP;
        }
    }
    if (result == 0) {
        fd_ = fd;
        return Outcome::kHeld;
    }
    int saved = errno;
    close(fd);
    if (saved == EWOULDBLOCK || saved == EAGAIN || saved == EACCES) {
        return Outcome::kInUse;
    }
    if (Unsupported(saved)) {
        return Outcome::kUnsupported;
    }
    errno = saved;
    FailWithErrno(step::kLockCompany, path, "cannot lock");
}

void CompanyLock::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace ledger
