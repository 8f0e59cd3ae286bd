/*
 * Runs a program on a pseudo-terminal and measures how it answers, with helpers that read file
 * sizes and a process's figures from /proc. The constructor forks the program and keeps the master
 * end, through which keys go in and drawing comes out. ReadSome does all the reading: it collects
 * the output and stamps the time of the last byte, which ReadUntilQuiet returns. Send empties the
 * collected output, so what is read afterwards counts towards the latest keys. Wait reaps the
 * process, and the destructor does so if nobody has.
 */
#include "bench/reports/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace bench {

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::string& directory,
                       const std::vector<std::string>& environment) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    // In the child, whose standard streams are now the terminal. Failures leave by _exit, so the
    // parent's buffers and exit handlers are not run twice; the parent sees them only as status
    // 126 or 127 from Wait.
    if (pid_ == 0) {
        if (chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        for (const std::string& setting : environment) {
            // putenv keeps the pointer itself; the strings outlive it here because execv follows
            // directly.
            putenv(const_cast<char*>(setting.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        // execv does not search PATH, so the first argument must be a path to the program.
        execv(args[0], args.data());
        _exit(127);
    }
    // Non-blocking, so that ReadSome can read until nothing is left. It also means that Send can
    // meet EAGAIN.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    if (!ended_) {
        // Only while the process has not been reaped, since its number may later belong to
        // another. The terminal is closed last because Wait still reads from it.
        kill(pid_, SIGKILL);
        Wait();
    }
    close(master_);
}

Clock::time_point PtyProgram::Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        // A full terminal or a signal is no failure; the write is tried again from the first byte
        // not yet taken.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n < 0) {
            throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
    // Drops only what was already read. Drawing still unread in the terminal will count as an
    // answer to these keys, so let the program fall quiet before sending.
    output_.clear();
    return Clock::now();
}

bool PtyProgram::ReadSome(std::chrono::milliseconds wait, int other) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {other, POLLIN, 0}};
    int ready = poll(fds, other >= 0 ? 2 : 1, static_cast<int>(wait.count()));
    // False also when only the other descriptor is ready, or when poll fails or is interrupted.
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP))) {
        return false;
    }
    char buffer[65536];
    bool got = false;
    for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        // Ends the loop when the terminal is drained, or when the program has closed its side.
        if (n <= 0) {
            break;
        }
        got = true;
        lastOutput_ = Clock::now();
        output_.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::optional<Clock::time_point> PtyProgram::ReadUntilQuiet(std::chrono::milliseconds quiet,
                                                            std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    bool any = false;
    while (Clock::now() < end) {
        if (ReadSome(quiet)) {
            any = true;
        } else if (any) {
            // The time of the last byte, not of noticing the silence: with a quiet of 50 ms and a
            // last byte at 12 ms, the call returns at about 62 ms but reports 12.
            return lastOutput_;
        }
    }
    if (any) {
        return lastOutput_;
    }
    return std::nullopt;
}

int PtyProgram::Wait() {
    int status = 0;
    for (;;) {
        // Keeps draining while it waits, as a program blocked on a full terminal would never end.
        ReadSome(std::chrono::milliseconds(10));
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            break;
        }
    }
    ended_ = true;
    return status;
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

long long CpuNanoseconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds;
}

long long MemoryOf(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            // A line such as "VmRSS: 5120 kB" gives 5120 * 1024 = 5242880 bytes; atoll skips the
            // blanks and stops at the unit.
            return std::atoll(line.c_str() + field.size() + 1) * 1024;
        }
    }
    return 0;
}

}  // namespace bench
