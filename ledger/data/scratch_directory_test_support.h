#pragma once

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ledger::testing {

inline int CountFiles(const std::filesystem::path& directory) {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(directory)) {
        ++n;
    }
    return n;
}

// A temporary directory that is the current directory while it lives.
class ScratchDirectory {
  public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ledger-data-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(path_);
    }
    const std::filesystem::path& path() const { return path_; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    int FileCount() const { return CountFiles(path_); }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// A tmpfs of a few pages mounted in the scratch directory while it lives, for a full disk or a
// read-only file system. Mounting needs root: mounted() tells whether it worked.
class SmallFileSystem {
  public:
    SmallFileSystem(const ScratchDirectory& dir, const std::string& name, const std::string& size)
        : path_(dir.path() / name), options_("size=" + size) {
        std::filesystem::create_directory(path_);
        mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                                           options_.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    bool MakeReadOnly() {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                     options_.c_str()) == 0;
    }
    int FileCount() const { return CountFiles(path_); }

  private:
    std::filesystem::path path_;
    std::string options_;
    bool mounted_ = false;
};

}  // namespace ledger::testing
