#pragma once

#include <signal.h>

#include <string>

namespace mover {

// Holds back the terminating signals while a temporary file appears or takes its final name,
// so that a signal finds it either absent or registered for removal.
class SignalHold {
  public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

  private:
    sigset_t previous_;
};

// The one temporary file in flight, removed when a terminating signal ends the run (then the
// signal ends it as it would have). Signals the caller ignores stay ignored. False when the
// path is too long to keep.
bool RegisterForRemoval(const std::string& path);
void ClearRemoval();

}  // namespace mover
