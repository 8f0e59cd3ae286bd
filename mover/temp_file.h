#pragma once

#include <sys/stat.h>

#include <string>

namespace mover {

// A copy in the making, under a hidden name in its destination's directory. Until it is placed
// under the destination name it is removed when it goes out of scope, and when a terminating
// signal ends the run.
class TempFile {
  public:
    enum class PlaceResult { kPlaced, kReplaced, kDestinationExists, kRenameFailed };

    explicit TempFile(std::string directory) : directory_(std::move(directory)) {}
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // A regular file open for writing.
    bool CreateFile();
    bool CreateLink(const std::string& target);
    // Another name of an existing file, which must be on the same file system.
    bool CreateHardLink(const std::string& existing);

    const std::string& directory() const { return directory_; }
    // The hidden name while it is not placed.
    const std::string& path() const { return path_; }
    // The file system that holds it, once created.
    dev_t device() const { return device_; }
    ino_t inode() const { return inode_; }
    // Open from CreateFile until Close; -1 for a link.
    int fd() const { return fd_; }
    // Keeps the owner where this user may (else the group where it may), and the permission
    // bits; the set-user-ID and set-group-ID bits only with the owner, as mv keeps them.
    bool TakeOwnerAndMode(const struct stat& source);
    bool SetTimes(const struct stat& source);
    // Closes the file without waiting for the disk: whoever places it makes it durable first.
    bool Close();
    // Gives the copy its destination name, replacing a file there only when asked. The name is
    // not yet durable: the directory still has to be synced. On failure errno tells why.
    PlaceResult Place(const std::string& dest, bool replace);

  private:
    template <typename MakeName>
    bool CreateByName(MakeName make);
    bool Register(std::string path);
    void Unregister();

    std::string directory_;
    std::string path_;  // empty once placed
    int slot_ = -1;     // the removal slot while path_ is set
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace mover
