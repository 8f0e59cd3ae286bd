#pragma once

#include <sys/stat.h>

#include <string>

namespace mover {

// A copy in the making, under a hidden name in its destination's directory. Until it is
// committed to the destination name it is removed when it goes out of scope, and when a
// terminating signal ends the run.
class TempFile {
  public:
    enum class CommitResult { kCommitted, kDestinationExists, kRenameFailed, kSyncFailed };

    explicit TempFile(std::string directory) : directory_(std::move(directory)) {}
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // A regular file open for writing.
    bool CreateFile();
    bool CreateLink(const std::string& target);

    int fd() const { return fd_; }
    // Keeps the owner where this user may, and the permission bits; set-user and set-group bits
    // only with the owner.
    bool TakeOwnerAndMode(const struct stat& source);
    bool SetTimes(const struct stat& source);
    // Flushes the file to disk and closes it.
    bool SyncAndClose();
    // Gives the copy its destination name (replacing a file there only when asked) and makes
    // that name durable. On failure errno tells why.
    CommitResult Commit(const std::string& dest, bool replace);

  private:
    bool Register(std::string path);

    std::string directory_;
    std::string path_;  // empty once committed
    int fd_ = -1;
};

}  // namespace mover
