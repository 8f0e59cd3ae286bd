#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs a command without a shell; what it wrote on standard output, and its wait status.
std::string RunCommand(const std::vector<std::string>& args, int* status = nullptr);

// A real program in an 80x25 tmux pane: keys go in as a user types them, the screen is read
// back as the terminal shows it.
class TmuxPane {
  public:
    static bool Available();

    // `command` runs in a shell in the pane; the pane stays open after it ends.
    explicit TmuxPane(const std::string& command);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    std::string Screen();
    void Keys(const std::vector<std::string>& keys);
    // The screen once it shows the text; polled for a bounded time, since a real program
    // takes its own time to start and draw. A test failure when it never does.
    std::string WaitFor(const std::string& text);
    // The process id of the program that the pane's shell runs.
    int ProgramPid();

  private:
    std::string Tmux(std::vector<std::string> args);

    std::string socket_;
};

}  // namespace testing_support
