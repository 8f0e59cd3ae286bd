#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mover {

// One line on a terminal that shows a long copy going on: the name, the bytes done, the share,
// the rate and the time left. It appears once a copy has run for a second, is rewritten in place
// at most ten times a second, and is cleared when the copy ends, so that nothing of it is left
// among the run's lines.
class ProgressLine {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // None when the descriptor is not a terminal: pipes and files get no progress.
    static std::unique_ptr<ProgressLine> ForTerminal(int fd);

    ProgressLine(int fd, Clock clock, std::size_t width);

    void Begin(std::string name, std::uint64_t size);
    void CopiedUpTo(std::uint64_t position);
    void End();

  private:
    int fd_;
    Clock clock_;
    std::size_t width_;
    std::string name_;
    std::uint64_t size_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point drawn_;
    bool shown_ = false;
};

// The line's text for a copy that has come to done of size bytes in the elapsed time, cut to
// the width by shortening the name.
std::string ProgressText(const std::string& name, std::uint64_t done, std::uint64_t size,
                         std::chrono::steady_clock::duration elapsed, std::size_t width);

}  // namespace mover
