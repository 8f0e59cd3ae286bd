#include "ledger/data/company_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"

namespace ledger {

CompanyLock::CompanyLock(CompanyLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

CompanyLock& CompanyLock::operator=(CompanyLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

CompanyLock::Outcome CompanyLock::Take(const std::string& path, const std::string& fileName,
                                       Mode mode) {
    Release();
    // Read access is enough to lock: whoever may read the books may take part in the locking.
    int fd = OpenRegularFile(path, O_RDONLY, fileName, step::kLockCompany);
    if (fd < 0) {
        return Outcome::kCannotOpen;
    }
    int operation = (mode == Mode::kSession ? LOCK_EX : LOCK_SH) | LOCK_NB;
    while (flock(fd, operation) != 0) {
        if (errno == EINTR) {
            continue;
        }
        int saved = errno;
        close(fd);
        if (saved == EWOULDBLOCK) {
            return Outcome::kInUse;
        }
        errno = saved;
        FailWithErrno(step::kLockCompany, fileName, "cannot lock");
    }
    fd_ = fd;
    return Outcome::kHeld;
}

void CompanyLock::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace ledger
