#pragma once

// The real program on pseudo-terminals: a tmux server of the test's own, with one 80x25 session
// per run of the program.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Runs a command without a shell and returns what it wrote on standard output.
inline std::string RunCommand(const std::vector<std::string>& args, int* status = nullptr) {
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
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int code = 0;
    waitpid(pid, &code, 0);
    if (status) {
        *status = code;
    }
    return text;
}

class TmuxServer {
  public:
    TmuxServer()
        : socket_("pane-test-" + std::to_string(getpid()) + "-" + std::to_string(servers_++)) {}
    ~TmuxServer() {
        if (started_) {
            Tmux({"kill-server"});
        }
    }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    static bool Available() { return !RunCommand({"sh", "-c", "command -v tmux"}).empty(); }

    // Starts the program in the directory as the session `name`, with the environment settings
    // ("NAME=value") given, under the shell words of `launcher` and followed by those of
    // `arguments` when there are any; when it ends, the pane shows "exit-status=" and its status.
    void Start(const std::string& name, const std::string& directory, const std::string& binary,
               const std::vector<std::string>& environment = {}, const std::string& launcher = "",
               const std::string& arguments = "") {
        std::vector<std::string> args = {"new-session", "-d", "-s", name, "-x",
                                         "80",          "-y", "25", "-e", "LANG=C.UTF-8"};
        for (const std::string& setting : environment) {
            args.insert(args.end(), {"-e", setting});
        }
        args.push_back("cd '" + directory + "' && " + launcher + " '" + binary + "' " + arguments +
                       "; echo exit-status=$?; sleep 60");
        Tmux(args);
        started_ = true;
    }

    // Runs a shell command as the session `name`, in a pane of 80 columns and the rows given.
    void StartCommand(const std::string& name, const std::string& command, int rows) {
        Tmux({"new-session", "-d", "-s", name, "-x", "80", "-y", std::to_string(rows), "-e",
              "LANG=C.UTF-8", command});
        started_ = true;
    }

    std::string Tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-L", socket_});
        return RunCommand(args);
    }
    std::string Screen(const std::string& name) { return Tmux({"capture-pane", "-p", "-t", name}); }
    void Keys(const std::string& name, const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"send-keys", "-t", name};
        args.insert(args.end(), keys.begin(), keys.end());
        Tmux(args);
    }
    // The screen once it shows the text; looked at until then, since a real program on a real
    // terminal takes its own time to start and draw. Only a fault waits out the bound, however
    // busy the machine.
    std::string WaitFor(const std::string& name, const std::string& text, int seconds = 30) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string screen;
        for (;;) {
            screen = Screen(name);
            if (screen.find(text) != std::string::npos) {
                return screen;
            }
            if (std::chrono::steady_clock::now() >= end) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "never showed '" << text << "'; the screen was:\n" << screen;
        return screen;
    }
    // Ends the programs of every session and the server, and returns once they have ended and
    // so closed all they had open (a device they could open again by its name, too).
    void Stop() {
        if (!started_) {
            return;
        }
        std::vector<pid_t> programs;
        std::istringstream shells(Tmux({"list-panes", "-a", "-F", "#{pane_pid}"}));
        for (std::string shell; std::getline(shells, shell);) {
            programs.push_back(static_cast<pid_t>(std::stol(shell)));
            std::istringstream children(RunCommand({"pgrep", "-P", shell}));
            for (std::string child; std::getline(children, child);) {
                programs.push_back(static_cast<pid_t>(std::stol(child)));
            }
        }
        // The hang-up ends most; SIGTERM the others, which take a hang-up as a reload.
        Tmux({"kill-server"});
        started_ = false;
        for (pid_t pid : programs) {
            if (Running(pid)) {
                kill(pid, SIGTERM);
            }
        }
        if (!AllEnded(programs)) {
            ADD_FAILURE() << "a program of the tmux server did not end on the hang-up and SIGTERM";
            for (pid_t pid : programs) {
                kill(pid, SIGKILL);
            }
            AllEnded(programs);
        }
    }
    // The program that the session's shell runs.
    pid_t ProgramPid(const std::string& name) {
        std::string shell = Tmux({"display-message", "-p", "-t", name, "#{pane_pid}"});
        std::string child = RunCommand({"pgrep", "-P", shell.substr(0, shell.find('\n'))});
        return child.empty() ? -1 : static_cast<pid_t>(std::stol(child));
    }

  private:
    // Whether the process runs still (a zombie has closed all it had).
    static bool Running(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string fields;
        std::getline(stat, fields);
        size_t nameEnd = fields.rfind(')');
        return nameEnd != std::string::npos && nameEnd + 2 < fields.size() &&
               fields[nameEnd + 2] != 'Z';
    }
    // Whether the processes ended within a bound that only a fault reaches.
    static bool AllEnded(const std::vector<pid_t>& pids) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (pid_t pid : pids) {
            while (Running(pid)) {
                if (std::chrono::steady_clock::now() >= end) {
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return true;
    }

    static inline int servers_ = 0;
    std::string socket_;
    bool started_ = false;
};

}  // namespace testing_support
