#pragma once

#include <string>

namespace nattern::serial {

// Tells when to try a lost line again: a change in the directory that holds the device (it is
// put back), or a timer (a network line's back-off, and a slow look in case no change is seen).
// One descriptor to wait on for both.
class ReturnWatch {
  public:
    ReturnWatch() = default;
    ReturnWatch(const ReturnWatch&) = delete;
    ReturnWatch& operator=(const ReturnWatch&) = delete;
    ~ReturnWatch() { Stop(); }

    // Starts watching `directory` (none when empty); the first timed try after `milliseconds`.
    void Start(const std::string& directory, int milliseconds);
    void Stop();
    // The next timed try after `milliseconds`.
    void TryIn(int milliseconds);
    bool Watching() const { return poller_ >= 0; }
    // Readable when a try is due; -1 when nothing is watched.
    int Descriptor() const { return poller_; }
    // Whether a try is due now; takes what made it due. Never waits.
    bool Due();

  private:
    int poller_ = -1;
    int changes_ = -1;
    int timer_ = -1;
};

}  // namespace nattern::serial
