// A remote service on a pseudo-terminal, so that the terminal can be tried without a serial
// device: it prints the path of the terminal's side and serves on the other side until it is
// told to stop.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "nattern/demo_remote/demo_service.h"

namespace {

constexpr const char* kUsage =
    "Usage: nattern-demo-remote [--log FILE]\n"
    "Opens a pseudo-terminal, prints the path of its terminal side (for COM1) and acts as a\n"
    "simple remote service on it: a greeting, each line sent back, XON after each carriage\n"
    "return, HELP and TEXT. Ends on SIGTERM or SIGHUP, or when the program that started it ends.\n"
    "  --log FILE  writes what happens to FILE\n";

// Answers wait while the terminal does not read; meanwhile the terminal is not read either.
constexpr size_t kMostQueued = 64 * 1024;

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// The service's side of a pseudo-terminal, with the terminal's side held open as well so that
// the terminal may close and open it again without a hang-up in between.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    std::string slavePath;
};

PseudoTerminal OpenPseudoTerminal() {
    PseudoTerminal pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char path[128];
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
        ptsname_r(pty.master, path, sizeof path) != 0) {
        throw SystemError("cannot open a pseudo-terminal");
    }
    pty.slavePath = path;
    pty.slave = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (pty.slave < 0 || tcgetattr(pty.slave, &mode) != 0) {
        throw SystemError(pty.slavePath);
    }
    cfmakeraw(&mode);
    if (tcsetattr(pty.slave, TCSANOW, &mode) != 0 ||
        fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK) != 0) {
        throw SystemError(pty.slavePath);
    }
    return pty;
}

// The stop signals, taken through a descriptor so that one poll waits for everything.
int StopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        sigaddset(&stop, s);
    }
    int fd = -1;
    if (sigprocmask(SIG_BLOCK, &stop, nullptr) != 0 ||
        (fd = signalfd(-1, &stop, SFD_CLOEXEC)) < 0) {
        throw SystemError("cannot take the stop signals");
    }
    return fd;
}

class Log {
  public:
    explicit Log(const std::string& path) {
        if (!path.empty()) {
            file_.open(path, std::ios::trunc);
            if (!file_) {
                throw std::runtime_error(path + ": cannot write the log");
            }
        }
    }
    void Line(const std::string& text) {
        if (file_.is_open()) {
            file_ << text << std::endl;
        }
    }

  private:
    std::ofstream file_;
};

// Serves until a stop signal comes or the pseudo-terminal fails; the reason it ended.
std::string Serve(const PseudoTerminal& pty, int signals, Log& log) {
    nattern::demo::DemoService service([&](const std::string& line) { log.Line("line: " + line); });
    std::string queued = nattern::demo::Greeting();
    for (;;) {
        pollfd waits[2] = {{signals, POLLIN, 0}, {pty.master, 0, 0}};
        waits[1].events = static_cast<short>((queued.size() < kMostQueued ? POLLIN : 0) |
                                             (queued.empty() ? 0 : POLLOUT));
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::string("poll: ") + std::strerror(errno);
        }
        if (waits[0].revents & POLLIN) {
            signalfd_siginfo info{};
            ssize_t got = read(signals, &info, sizeof info);
            return got == sizeof info ? std::string("signal ") + strsignal(info.ssi_signo)
                                      : "a stop signal";
        }
        if (waits[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return "the pseudo-terminal hung up";
        }
        if (waits[1].revents & POLLIN) {
            char bytes[4096];
            ssize_t got = read(pty.master, bytes, sizeof bytes);
            if (got > 0) {
                queued += service.Take(std::string_view(bytes, static_cast<size_t>(got)));
            } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
                return std::string("read: ") + std::strerror(errno);
            }
        }
        if ((waits[1].revents & POLLOUT) && !queued.empty()) {
            ssize_t put = write(pty.master, queued.data(), queued.size());
            if (put > 0) {
                queued.erase(0, static_cast<size_t>(put));
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                return std::string("write: ") + std::strerror(errno);
            }
        }
    }
}

// Ends with the program that started it, so that no service is left behind.
void EndWithParent() {
    pid_t parent = getppid();
    if (prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || getppid() != parent) {
        raise(SIGHUP);
    }
}

// Standard output carries the path and then nothing more: its reader sees the end.
void PrintPath(const std::string& path) {
    std::cout << path << std::endl;
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        close(quiet);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--log" && i + 1 < argc) {
            logPath = argv[++i];
            continue;
        }
        std::cerr << "nattern-demo-remote: unknown argument '" << arg << "'\n" << kUsage;
        return 2;
    }
    try {
        int signals = StopSignals();
        EndWithParent();
        Log log(logPath);
        PseudoTerminal pty = OpenPseudoTerminal();
        log.Line("serving on " + pty.slavePath);
        PrintPath(pty.slavePath);
        log.Line("ended: " + Serve(pty, signals, log));
    } catch (const std::exception& e) {
        std::cerr << "nattern-demo-remote: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
