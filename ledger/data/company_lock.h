#pragma once

#include <string>

namespace ledger {

// The lock on a company: taken on its ControlFile, which the program never writes or renames, so
// that the lock stays on the same file for the whole run. A session holds it exclusively; a
// reader that only reads the files may share it with other readers. The system drops it when
// the process ends, however it ends, so nothing stale is left behind.
class CompanyLock {
  public:
    enum class Mode { kSession, kReader };
    enum class Outcome { kHeld, kInUse, kCannotOpen };

    CompanyLock() = default;
    ~CompanyLock() { Release(); }
    CompanyLock(CompanyLock&& other) noexcept;
    CompanyLock& operator=(CompanyLock&& other) noexcept;
    CompanyLock(const CompanyLock&) = delete;
    CompanyLock& operator=(const CompanyLock&) = delete;

    // Opens the control file at `path` (a regular file only: NotRegularFile, named `fileName`,
    // otherwise) and locks it without waiting. kCannotOpen leaves errno set.
    Outcome Take(const std::string& path, const std::string& fileName, Mode mode);
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The open control file, for reading the title.
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

}  // namespace ledger
