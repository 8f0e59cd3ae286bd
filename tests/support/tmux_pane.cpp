/*
 * Drives a program in a terminal by running tmux commands as child processes and reading back
 * their output. Each pane has a tmux server of its own, reached through the socket name that the
 * constructor picks and Tmux() puts into each call. Keys go in with send-keys, and WaitFor polls
 * the captured screen until the program has drawn the expected text.
 */
#include "tests/support/tmux_pane.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace testing_support {

std::string RunCommand(const std::vector<std::string>& args, int* status) {
    int out[2];
    if (pipe(out) != 0) {
        return "";
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent must drop its write end, or the read loop below would never see end of file.
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int code = 0;
    // Reaped only after the output is drained: a child blocked on a full pipe would never exit.
    waitpid(pid, &code, 0);
    if (status) {
        *status = code;
    }
    return text;
}

bool TmuxPane::Available() {
    return !RunCommand({"sh", "-c", "command -v tmux"}).empty();
}

TmuxPane::TmuxPane(const std::string& command) {
    static std::atomic<int> panes{0};
    // Process id plus counter keeps test processes running at once, and panes within one, on
    // separate servers.
    socket_ = "pane-test-" + std::to_string(getpid()) + "-" + std::to_string(panes++);
    Tmux({"new-session", "-d", "-x", "80", "-y", "25", "-e", "LANG=C.UTF-8",
          command + "; echo exit-status=$?; sleep 60"});
}

TmuxPane::~TmuxPane() {
    Tmux({"kill-server"});
}

std::string TmuxPane::Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args);
}

std::string TmuxPane::Screen() {
    return Tmux({"capture-pane", "-p"});
}

void TmuxPane::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

std::string TmuxPane::WaitFor(const std::string& text) {
    std::string screen;
    // 200 tries 25 ms apart: about 5 seconds, plus the time the captures take.
    for (int i = 0; i < 200; ++i) {
        screen = Screen();
        if (screen.find(text) != std::string::npos) {
            return screen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ADD_FAILURE() << "never showed '" << text << "'; the screen was:\n" << screen;
    return screen;
}

int TmuxPane::ProgramPid() {
    std::string shell = Tmux({"display-message", "-p", "#{pane_pid}"});
    std::string child = RunCommand({"pgrep", "-P", shell.substr(0, shell.find('\n'))});
    // pgrep prints one pid per line and stoi stops at the newline, so the first child counts; 0
    // means none.
    return child.empty() ? 0 : std::stoi(child);
}

}  // namespace testing_support
