#pragma once

// A small file system of a test's own, for a full disk, a read-only disk or another device.

#include <sys/mount.h>

#include <filesystem>
#include <string>

namespace testing_support {

// What a test that needs its own mount says when it is skipped.
inline constexpr const char* kMountNeedsRoot = "mounting a small tmpfs needs root";

// A tmpfs of `size` ("8k", "1m" or a number of bytes) mounted on `directory`, made when
// missing, while the object lives. Mounting needs root: mounted() tells whether it worked, and
// a test without it skips with kMountNeedsRoot.
class TmpfsMount {
  public:
    TmpfsMount(std::filesystem::path directory, const std::string& size,
               const std::string& moreOptions = "")
        : path_(std::move(directory)),
          options_("size=" + size + (moreOptions.empty() ? "" : "," + moreOptions)) {
        std::error_code ignored;
        std::filesystem::create_directories(path_, ignored);
        mounted_ =
            mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) == 0;
    }
    ~TmpfsMount() {
        if (mounted_) {
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }
    bool MakeReadOnly() {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                     options_.c_str()) == 0;
    }

  private:
    std::filesystem::path path_;
    std::string options_;
    bool mounted_ = false;
};

}  // namespace testing_support
