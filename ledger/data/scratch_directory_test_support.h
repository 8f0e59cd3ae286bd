#pragma once

#include <string>

#include "tests/support/temp_directory.h"
#include "tests/support/tmpfs_mount.h"

namespace ledger::testing {

using testing_support::CountFiles;

// A temporary directory that is the current directory while it lives.
class ScratchDirectory : public testing_support::ScratchDirectory {
  public:
    ScratchDirectory() : testing_support::ScratchDirectory("ledger-data") {}
};

// A tmpfs of a few pages mounted in the scratch directory under `name` while it lives, for a
// full disk or a read-only file system. Mounting needs root: mounted() tells whether it worked.
class SmallFileSystem : public testing_support::TmpfsMount {
  public:
    SmallFileSystem(const ScratchDirectory& dir, const std::string& name, const std::string& size)
        : TmpfsMount(dir.path() / name, size) {}
    int FileCount() const { return CountFiles(path()); }
};

}  // namespace ledger::testing
