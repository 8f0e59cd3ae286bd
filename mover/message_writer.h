#pragma once

#include <string_view>

namespace mover {

// The run's output: each message one line ended with LF, written at once so that the lines
// are out even when a signal ends the run. Beside it, on the error output, the system's reason
// for a move that failed, in this system's own form.
class MessageWriter {
  public:
    MessageWriter(int fd, int errorFd) : fd_(fd), errorFd_(errorFd) {}
    void Line(std::string_view text);
    // "mover: NAME: why"; nothing when err is 0.
    void Reason(std::string_view name, int err);
    void Reason(std::string_view name, std::string_view why);

  private:
    int fd_;
    int errorFd_;
};

}  // namespace mover
