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

std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Drains both pipes together, so that neither can fill up while the other is read.
void ReadBoth(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    while (open_count > 0) {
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
                fds[i].fd = -1;
                --open_count;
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
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return true;
}

}  // namespace

MoverProcess::MoverProcess(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                           const std::vector<std::string>& environment, ErrorOutput error_output) {
    std::vector<std::string> argv_texts{MOVER_BINARY};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> env_texts = environment;
    const std::vector<char*> argv = NullTerminated(argv_texts);
    const std::vector<char*> envp = NullTerminated(env_texts);
    const std::string directory = cwd.string();
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || !ErrorChannel(error_output, err_pipe)) {
        throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(directory.c_str()) != 0 || dup2(out_pipe[1], STDOUT_FILENO) < 0 ||
            dup2(err_pipe[1], STDERR_FILENO) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    out_fd_ = out_pipe[0];
    err_fd_ = err_pipe[0];
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
}

MoverProcess::~MoverProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) {
        close(out_fd_);
    }
    if (err_fd_ >= 0) {
        close(err_fd_);
    }
}

bool MoverProcess::WaitForError(std::string_view text, int milliseconds) {
    while (err_so_far_.find(text) == std::string::npos) {
        pollfd ready{err_fd_, POLLIN, 0};
        const int polled = poll(&ready, 1, milliseconds);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = polled == 1 ? read(err_fd_, buffer, sizeof buffer) : -1;
        if (got <= 0) {
            return false;
        }
        err_so_far_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

MoverResult MoverProcess::Finish() {
    MoverResult result;
    result.err = std::move(err_so_far_);
    ReadBoth(out_fd_, err_fd_, result.out, result.err);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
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
