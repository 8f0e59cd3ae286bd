#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tmpfs_mount.h"

namespace mover::testing {

namespace fs = std::filesystem;

// A fresh directory, removed with everything in it when the test ends, pass or fail.
class TempDir {
  public:
    explicit TempDir(const fs::path& parent = fs::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }

  private:
    fs::path path_;
};

// A tmpfs of the given size that this test mounts, and unmounts when it ends.
class TmpfsMount {
  public:
    // None when this process may not mount (it is not root, or has no right to mount here).
    static std::unique_ptr<TmpfsMount> Create(std::size_t bytes);
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    const fs::path& path() const { return dir_.path(); }

  private:
    explicit TmpfsMount(std::size_t bytes)
        : mount_(dir_.path(), std::to_string(bytes), "mode=0755") {}
    TempDir dir_;
    testing_support::TmpfsMount mount_;
};

bool OnSameDevice(const fs::path& a, const fs::path& b);

void WriteFile(const fs::path& path, std::string_view content);
std::string ReadFile(const fs::path& path);
std::string RandomBytes(std::size_t size, unsigned seed);

// A tree written and read in one notation, one entry a line: "A.TXT=text" a file with its
// content, "SUB/" a directory, "P|" a pipe, "L@A.TXT" a link and its target.
void CreateTree(const fs::path& root, const std::vector<std::string>& entries);
// Every entry under root, hidden ones included, sorted by path.
std::vector<std::string> TreeListing(const fs::path& root);

}  // namespace mover::testing
