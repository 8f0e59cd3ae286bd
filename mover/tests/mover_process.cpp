/*
 * Starts the built program as a child process and collects what it writes and how it ends. The
 * constructor makes a channel for each output, forks and executes; WaitForError may then read part
 * of the error output, and Finish drains the rest before it waits for the child. Text that
 * WaitForError has read is kept in errSoFar_, where Finish picks it up. Finish is for one call, as
 * it takes over that text and gives up the process id, which tells the destructor that nothing is
 * left to kill.
 */
#include "mover/tests/mover_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace mover::testing {

namespace {

// The pointers lead into the strings of the argument, so that vector must outlive the result and
// stay unchanged. The null pointer at the end is what execve needs to find the end of the list.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Drains both pipes together, so that neither can fill up while the other is read.
void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int openCount = 2;
    while (openCount > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // A terminal's reading end fails with EIO instead of giving 0 once its other side
                // is closed, so an error other than EINTR counts as the end too. poll skips a
                // negative descriptor, and the loop ends when both are -1.
                fds[i].fd = -1;
                --openCount;
            }
        }
    }
}

// The reading and the writing end of the error output.
bool ErrorChannel(ErrorOutput kind, int ends[2]) {
    if (kind == ErrorOutput::kPipe) {
        return pipe2(ends, O_CLOEXEC) == 0;
    }
    const winsize size{24, 80, 0, 0};
    if (openpty(&ends[0], &ends[1], nullptr, nullptr, &size) != 0) {
        return false;
    }
    // openpty has no close-on-exec option, so the flag is set afterwards, to match what pipe2 does
    // for the pipes.
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
}

}  // namespace

MoverProcess::MoverProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                           const std::vector<std::string>& environment, ErrorOutput errorOutput) {
    std::vector<std::string> argvTexts{MOVER_BINARY};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = environment;
    const std::vector<char*> argv = NullTerminated(argvTexts);
    const std::vector<char*> envp = NullTerminated(envTexts);
    const std::string directory = cwd.string();
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || !ErrorChannel(errorOutput, errPipe)) {
        throw std::runtime_error("pipe");
    }
    // The argument arrays and the directory are ready before the fork, so the child has only
    // system calls to make.
    pid_ = fork();
    if (pid_ == 0) {
        // dup2 leaves close-on-exec off on the copies, so standard output and error survive execve
        // while the original ends close.
        if (chdir(directory.c_str()) != 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
            dup2(errPipe[1], STDERR_FILENO) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held a writing end, reading would never reach the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
}

MoverProcess::~MoverProcess() {
    if (pid_ > 0) {
        // A child that has ended but was not waited for still holds its id, so the signal can
        // reach no other process, and waitpid then removes it.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) {
        close(outFd_);
    }
    if (errFd_ >= 0) {
        close(errFd_);
    }
}

bool MoverProcess::WaitForError(std::string_view text, int milliseconds) {
    while (errSoFar_.find(text) == std::string::npos) {
        pollfd ready{errFd_, POLLIN, 0};
        const int polled = poll(&ready, 1, milliseconds);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        // A timeout makes poll return 0, which becomes -1 here, so read is not called where it
        // would block.
        const ssize_t got = polled == 1 ? read(errFd_, buffer, sizeof buffer) : -1;
        if (got <= 0) {
            return false;
        }
        errSoFar_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

MoverResult MoverProcess::Finish() {
    MoverResult result;
    result.err = std::move(errSoFar_);
    ReadBoth(outFd_, errFd_, result.out, result.err);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The id is free for reuse after the wait, so the destructor must not signal it.
    pid_ = -1;
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

MoverResult RunMover(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::vector<std::string>& environment) {
    return MoverProcess(args, cwd, environment).Finish();
}

}  // namespace mover::testing
