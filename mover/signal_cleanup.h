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

// How many temporary files may be in flight at once.
inline constexpr int kMaxRemovals = 1024;

// A temporary file in flight, removed when a terminating signal ends the run (then the signal
// ends it as it would have). Signals the caller ignores stay ignored. Call with the signals
// held. Gives the slot to clear, or -1 when every slot is taken.
int RegisterForRemoval(const std::string& path);
// Call with the signals held.
void ClearRemoval(int slot);

// A line shown on a terminal that a terminating signal clears before the run ends, so that the
// shell's prompt does not land in it; -1 when there is none.
void ClearLineOnSignal(int fd);

}  // namespace mover
