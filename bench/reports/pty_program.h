#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// A program on a pseudo-terminal of the benchmark's own, 80x25, as a user's terminal runs it:
// keys go in as the terminal would send them and everything it draws is read and dropped, so
// that it never waits on a full terminal.
class PtyProgram {
  public:
    // Starts `argv` in `directory` with the settings ("NAME=value") added to the environment.
    PtyProgram(const std::vector<std::string>& argv, const std::string& directory,
               const std::vector<std::string>& environment);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    pid_t pid() const { return pid_; }

    // Writes the bytes and returns the moment they went to the terminal.
    Clock::time_point Send(const std::string& bytes);
    // Reads what the program draws until it has drawn nothing for `quiet`; the moment of the
    // last byte read, or nothing when it drew nothing at all before `limit` passed.
    std::optional<Clock::time_point> ReadUntilQuiet(std::chrono::milliseconds quiet,
                                                    std::chrono::milliseconds limit);
    // Reads what is there, waiting at most `wait`; false when nothing came. `other` (unless -1)
    // ends the wait too when it has something to read.
    bool ReadSome(std::chrono::milliseconds wait, int other = -1);
    // Waits for the program to end; its wait status.
    int Wait();
    // What the program drew since the last Send.
    const std::string& output() const { return output_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    Clock::time_point lastOutput_{};
    std::string output_;
};

// The size of the file, 0 when it does not exist.
long long FileSize(const std::string& path);
// The program's time on a processor so far, from /proc/PID/schedstat.
long long CpuNanoseconds(pid_t pid);
// The program's resident memory in bytes, from /proc/PID/status: "VmRSS" or "VmHWM".
long long MemoryOf(pid_t pid, const std::string& field);

}  // namespace bench
