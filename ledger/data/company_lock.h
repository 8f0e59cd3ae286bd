#pragma once

#include <optional>
#include <string>

#include "ledger/data/file_services.h"

namespace ledger {

// The lock on a company: taken on its lock file, NAME.LCK beside the company files, which the
// program creates when it is missing and never writes, renames or deletes, so that the lock
// holds whatever an editor or a save does to the other files. A session holds it exclusively;
// a reader that only reads the files may share it with other readers. It is a flock lock, or
// where the file system refuses those (as network shares may) an open-file-description lock,
// which such file systems pass to their server. The system drops it when the process ends,
// however it ends, so nothing stale is left behind.
class CompanyLock {
  public:
    enum class Mode { kSession, kReader };
    enum class Outcome { kHeld, kInUse, kCannotOpen, kUnsupported };

    CompanyLock() = default;
    ~CompanyLock() { Release(); }
    CompanyLock(CompanyLock&& other) noexcept;
    CompanyLock& operator=(CompanyLock&& other) noexcept;
    CompanyLock(const CompanyLock&) = delete;
    CompanyLock& operator=(const CompanyLock&) = delete;

    // Opens the lock file at `path` (created with `createWith` when missing and that is given;
    // a regular file only, never through a symbolic link: NotRegularFile, named `fileName`,
    // otherwise) and locks it without waiting. kCannotOpen leaves errno set; kUnsupported: the
    // file system takes neither kind of lock.
    Outcome Take(const std::string& path, const std::string& fileName, Mode mode,
                 const std::optional<FileAccess>& createWith = std::nullopt);
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    Outcome Lock(int fd, const std::string& path, Mode mode);

    int fd_ = -1;
};

}  // namespace ledger
