#pragma once

#include <string_view>

namespace mover {

// The run's output: each message one line ended with CR LF, written at once so that the lines
// are out even when a signal ends the run.
class MessageWriter {
  public:
    explicit MessageWriter(int fd) : fd_(fd) {}
    void Line(std::string_view text);

  private:
    int fd_;
};

}  // namespace mover
