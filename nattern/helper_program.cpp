/*
 * Starts a program with its standard streams on three pipes, watches for its end and stops it. The
 * constructor leaves the parent's pipe ends non-blocking, Running reaps the child and records its
 * status, and Stop, which the destructor also calls, asks Running whether signals are still
 * needed. A pid_ above zero means a child not yet reaped.
 */
#include "nattern/helper_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace nattern {
namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
    }
    fd = -1;
}

}  // namespace

HelperProgram::HelperProgram(const std::vector<std::string>& words, const std::string& directory) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 lose close-on-exec, so the program keeps them while the original
        // pipe ends close.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(directory.c_str()) == 0) {
            execvp(argv[0], argv.data());
        }
        _exit(127);
    }
    // The parent gives up the child's ends; holding out[1] or err[1] itself, it would never read
    // an end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    output_ = out[0];
    errors_ = err[0];
    for (int fd : {input_, output_, errors_}) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (pid_ < 0) {
        status_ = 127;
        return;
    }
    // Opened close-on-exec: the helpers started later do not hold it. (The library's own
    // declaration of the call is not usable from C++ in every version.)
    ended_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

HelperProgram::~HelperProgram() {
    // Stop comes first because it still waits on ended_.
    Stop();
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    CloseIfOpen(errors_);
    CloseIfOpen(ended_);
}

bool HelperProgram::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, WNOHANG) != pid_) {
        return true;
    }
    // Once reaped, the number may go to another process, so it is forgotten before anything can
    // signal it. A program ended by SIGTERM, signal 15, gets status 143.
    pid_ = -1;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return false;
}

void HelperProgram::Stop() {
    // Time for a program to end after it was asked to.
    constexpr auto kPolite = std::chrono::seconds(1);
    if (!Running()) {
        return;
    }
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + kPolite;
    // Each wait lasts only for what is left of the second, so signals that interrupt poll do not
    // lengthen it.
    while (ended_ >= 0 && Running()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd done{ended_, POLLIN, 0};
        if (poll(&done, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
    }
    if (Running()) {
        kill(pid_, SIGKILL);
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
        pid_ = -1;
        status_ = 128 + SIGKILL;
    }
}

}  // namespace nattern
