#pragma once

#include <sys/types.h>

#include <map>

#include "mover/temp_file.h"

namespace mover {

// One open handle on each file system that copies go to, taken before the first copy's data is
// written there: a sync through it then reports every write to that file system that failed
// since, also of copies already closed.
class FileSystemWatch {
  public:
    FileSystemWatch() = default;
    ~FileSystemWatch();
    FileSystemWatch(const FileSystemWatch&) = delete;
    FileSystemWatch& operator=(const FileSystemWatch&) = delete;

    // Watches the file system of a copy just created. False, with errno, when it cannot.
    bool Watch(const TempFile& temp);
    // Whether one sync of the file system puts everything written to it on disk, caches of the
    // device included. Where it may not, each copy is synced by itself before it is closed.
    bool SyncsWhole(dev_t device) const;
    // Puts everything written to the file system on disk: 0 or the errno of the failure.
    int Sync(dev_t device) const;
    void Clear();

  private:
    struct Handle {
        int fd;
        bool syncsWhole;
    };
    std::map<dev_t, Handle> handles_;
};

}  // namespace mover
