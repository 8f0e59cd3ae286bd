#pragma once

#include <filesystem>

namespace mover::testing {

// Marks a file immutable or append-only, so that it can be neither renamed nor deleted, as long
// as the object lives.
class FileFlagMark {
  public:
    enum class Flag { kImmutable, kAppendOnly };

    FileFlagMark(const std::filesystem::path& path, Flag flag);
    ~FileFlagMark();
    FileFlagMark(const FileFlagMark&) = delete;
    FileFlagMark& operator=(const FileFlagMark&) = delete;

    // False without root or on a file system that keeps no such flags.
    bool marked() const { return marked_; }

  private:
    int fd_;
    int flag_;
    bool marked_ = false;
};

}  // namespace mover::testing
