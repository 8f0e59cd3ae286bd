#include "nattern/helper_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        signal(SIGPIPE, SIG_DFL);
        if (chdir(directory.c_str()) == 0) {
            execvp(argv[0], argv.data());
        }
        _exit(127);
    }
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
    }
}

HelperProgram::~HelperProgram() {
    Stop();
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    CloseIfOpen(errors_);
}

bool HelperProgram::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int wstatus = 0;
    if (waitpid(pid_, &wstatus, WNOHANG) != pid_) {
        return true;
    }
    pid_ = -1;
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return false;
}

void HelperProgram::Stop() {
    if (!Running()) {
        return;
    }
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
