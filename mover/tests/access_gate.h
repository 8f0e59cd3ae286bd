#pragma once

#include <filesystem>
#include <memory>

namespace mover::testing {

// Holds a running program at its first open or read of one file until the test lets it go, so
// that the test can act at a known point inside a move without waiting on the clock.
class AccessGate {
  public:
    enum class At { kOpen, kRead };

    // None when file-access permission events are not available to this process.
    static std::unique_ptr<AccessGate> Create(const std::filesystem::path& file, At at);
    ~AccessGate();
    AccessGate(const AccessGate&) = delete;
    AccessGate& operator=(const AccessGate&) = delete;

    // Blocks until the file is opened or read, and holds that access. False when it never came
    // (a guard of many seconds against a hung test, not a timing the test relies on).
    bool WaitForAccess();
    // Lets the held access through and goes on holding the next one.
    void AllowHeld();
    // Lets the held access and all later ones through.
    void Release();

  private:
    explicit AccessGate(int fd) : fd_(fd) {}
    int fd_;
    int heldFd_ = -1;
};

}  // namespace mover::testing
