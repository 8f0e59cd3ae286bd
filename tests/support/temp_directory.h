#pragma once

// Temporary directories for tests, made by a checked mkdtemp and removed with all they hold, and
// the files in them.

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace testing_support {

// A new directory in `parent` (the system's temporary directory unless given), its name
// starting with `prefix`; throws when none can be made, so that nothing runs in a directory it
// did not get.
inline std::filesystem::path MakeTempDirectory(
    const std::string& prefix,
    const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    return pattern;
}

// Removes a directory and all it holds, read-only directories inside it included.
inline void RemoveTempDirectory(const std::filesystem::path& path) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline int CountFiles(const std::filesystem::path& directory) {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(directory)) {
        ++n;
    }
    return n;
}

// A temporary directory for the life of the object.
class TempDirectory {
  public:
    explicit TempDirectory(const std::string& prefix = "quillmor-test")
        : path_(MakeTempDirectory(prefix)) {}
    ~TempDirectory() { RemoveTempDirectory(path_); }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return ReadFileBytes(path_ / name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    int FileCount() const { return CountFiles(path_); }

  private:
    std::filesystem::path path_;
};

// A temporary directory that is the current directory while it lives.
class ScratchDirectory : public TempDirectory {
  public:
    explicit ScratchDirectory(const std::string& prefix = "quillmor-test")
        : TempDirectory(prefix), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path());
    }
    ~ScratchDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
