#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mover::testing {

struct MoverResult {
    int exitStatus = -1;  // -1 when a signal ended the run
    int signal = 0;
    std::string out;
    std::string err;
};

// Where the run's error output goes: a pipe, or a pseudo-terminal of 80 columns, as when a
// user watches.
enum class ErrorOutput { kPipe, kTerminal };

// The built program, run with fork and exec (no shell) in a directory, with only the given
// environment settings ("DRIVE_B=/some/dir").
class MoverProcess {
  public:
    MoverProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                 const std::vector<std::string>& environment = {},
                 ErrorOutput errorOutput = ErrorOutput::kPipe);
    // Kills a run that was not finished, so that no test leaves one behind.
    ~MoverProcess();
    MoverProcess(const MoverProcess&) = delete;
    MoverProcess& operator=(const MoverProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Reads the error output until it holds the text: false when the run ends first or the text
    // does not come within the time (by default a guard of many seconds against a hung test; 0
    // only looks at what is there). What was read stays part of what Finish gives.
    bool WaitForError(std::string_view text, int milliseconds = 60'000);
    // Reads all output until the run ends, then collects its status.
    MoverResult Finish();

  private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string errSoFar_;
};

MoverResult RunMover(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::vector<std::string>& environment = {});

}  // namespace mover::testing
