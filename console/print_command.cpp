/*
 * Feeds a print job to a shell command through a pipe and reports how the command ended. The
 * constructor starts it, Write sends bytes while watching both the pipe and the process, and
 * Finish closes the pipe and waits for the exit. Standard error goes to a memory file, whose last
 * line explains a failure. The process is collected once at most, and reaped_ guards its number
 * after that. A timeout or a stop ends the command's whole process group.
 */
#include "console/print_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/printer.h"

extern char** environ;

namespace console {
namespace {

// Enough of the command's standard error to hold its last line.
constexpr off_t kErrorTail = 4096;

class SpawnSettings {
  public:
    SpawnSettings(int input, int errors) {
        posix_spawn_file_actions_init(&actions_);
        // The copies made by dup2 stay open across exec, while the originals close because of
        // their close-on-exec flag.
        posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, errors, STDERR_FILENO);
        posix_spawnattr_init(&attributes_);
        // The command gets the signals as a fresh program does, whatever this one changed.
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        // A group of its own, so that giving a job up ends whatever the command started.
        posix_spawnattr_setpgroup(&attributes_, 0);
        // posix_spawn ignores an attribute whose flag is not set here.
        posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// A descriptor that becomes readable when the process ends, for one poll() with the pipe.
int ProcessFd(pid_t pid) {
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Setting -1 makes a second call do nothing; otherwise it could close an unrelated file that had
// been given the same number.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

PrintCommand::PrintCommand(std::string command) : command_(std::move(command)) {
    std::string where = "|" + command_;
    int ends[2];
    // Close-on-exec matters for the writing end: a command that inherited it would hold its own
    // input open and never see the end.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        FailPrinter(errno, where);
    }
    // The reading end stays open here so that Finish can count what nobody read. It also means
    // that writing raises no broken pipe when the command is gone; the process descriptor tells
    // that instead.
    unread_ = ends[0];
    input_ = ends[1];
    errors_ = memfd_create("printer-command-errors", MFD_CLOEXEC);
    // Without O_NONBLOCK a write larger than the free room would block past the timeout. The flag
    // is on the writing end only, so the command still reads normally.
    int error = errors_ < 0 || fcntl(input_, F_SETFL, O_NONBLOCK) != 0 ? errno : 0;
    if (error == 0) {
        SpawnSettings settings(unread_, errors_);
        const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
        error = posix_spawn(&pid_, "/bin/sh", settings.actions(), settings.attributes(),
                            const_cast<char**>(argv), environ);
    }
    if (error == 0) {
        pidFd_ = ProcessFd(pid_);
        error = pidFd_ < 0 ? errno : 0;
    }
    if (error != 0) {
        // The destructor does not run for an object whose constructor throws, so the descriptors
        // are closed by hand.
        Release();
        FailPrinter(error, where);
    }
}

PrintCommand::~PrintCommand() {
    Release();
}

void PrintCommand::Release() {
    CloseInput();
    // WNOHANG collects a command that has already ended without waiting for one that still runs.
    if (pid_ > 0 && !reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        reaped_ = true;
    }
    CloseIfOpen(pidFd_);
    CloseIfOpen(unread_);
    CloseIfOpen(errors_);
}

void PrintCommand::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A full pipe alone cannot show that the command has ended, so both are watched in one
        // wait.
        pollfd watch[2] = {{input_, POLLOUT, 0}, {pidFd_, POLLIN, 0}};
        switch (WaitOnPrinter(watch, kPrinterWriteTimeoutMs)) {
            case PrinterWait::kTimedOut:
                Abandon();
                FailPrinter(EAGAIN, "|" + command_);
            case PrinterWait::kStopped:
                Abandon();
                throw PrintingStopped{};
            case PrinterWait::kReady:
                break;
        }
        // Room in the pipe comes first, even if the command has ended. Bytes written then stay
        // unread, and Finish finds them.
        if (watch[0].revents & POLLOUT) {
            ssize_t n = write(input_, bytes.data(), bytes.size());
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                FailPrinter(errno, "|" + command_);
            }
            // Of 10000 bytes with 4096 taken, 5904 remain. An interrupted or refused write removes
            // none and waits again.
            bytes.remove_prefix(n > 0 ? static_cast<size_t>(n) : 0);
        } else if (watch[1].revents != 0) {
            // The command ended while the job still had bytes for it.
            CloseInput();
            FailWithVerdict(WaitForExit());
        }
    }
}

void PrintCommand::Finish() {
    // Must come before the wait: a command that reads to the end of its input would not finish
    // otherwise.
    CloseInput();
    pollfd exited{pidFd_, POLLIN, 0};
    switch (WaitOnPrinter(std::span<pollfd>(&exited, 1), kPrinterWriteTimeoutMs)) {
        case PrinterWait::kTimedOut:
            Abandon();
            throw PrinterError(24, "printer |" + command_ + ": did not finish within " +
                                       std::to_string(kPrinterWriteTimeoutMs / 1000) +
                                       " seconds of the report's end");
        case PrinterWait::kStopped:
            Abandon();
            throw PrintingStopped{};
        case PrinterWait::kReady:
            break;
    }
    int status = WaitForExit();
    int unread = 0;
    bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Exit status 0 is not enough. If 20 bytes are still in the pipe, the command left before
    // reading the whole report.
    if (!clean || (ioctl(unread_, FIONREAD, &unread) == 0 && unread > 0)) {
        FailWithVerdict(status);
    }
}

void PrintCommand::Abandon() {
    CloseInput();
    // After collection the number may belong to another process, and kill with 0 would signal this
    // program's own group.
    if (pid_ <= 0 || reaped_) {
        return;
    }
    // A negative number means the group, which has the command's own process number because it was
    // started with group 0.
    kill(-pid_, SIGTERM);
    pollfd exited{pidFd_, POLLIN, 0};
    // A moment to end by itself; one that does not is killed.
    if (poll(&exited, 1, 200) <= 0) {
        // Also reached when poll is interrupted, not only after the 200 ms.
        kill(-pid_, SIGKILL);
    }
    // Collects the process, so that Release has nothing left to wait for.
    WaitForExit();
}

int PrintCommand::WaitForExit() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    // From here on Release and Abandon leave the process number alone.
    reaped_ = true;
    return status;
}

void PrintCommand::FailWithVerdict(int status) {
    // Stands for a command that exited with 0 but left bytes unread.
    std::string verdict = "stopped reading before the report ended";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        verdict = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        verdict = "was ended by signal " + std::to_string(WTERMSIG(status));
    }
    // Called once the command has ended, so its last words are already in the file.
    std::string last = LastErrorLine();
    throw PrinterError(25,
                       "printer |" + command_ + ": " + verdict + (last.empty() ? "" : ": ") + last);
}

std::string PrintCommand::LastErrorLine() const {
    struct stat info {};
    if (fstat(errors_, &info) != 0) {
        return "";
    }
    // With 10000 bytes reading starts at 5904; with 100 it starts at 0.
    off_t from = std::max<off_t>(0, info.st_size - kErrorTail);
    std::string text(static_cast<size_t>(info.st_size - from), '\0');
    // The command's standard error shares this file's offset, and pread does not move it.
    ssize_t n = pread(errors_, text.data(), text.size(), from);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    // Trailing blank lines are skipped first, so "busy\nno paper\n\n" gives "no paper".
    size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos) {
        return "";
    }
    text.resize(end + 1);
    size_t start = text.find_last_of('\n');
    // Without a newline the text is a single line, or the tail of one longer than the limit.
    return start == std::string::npos ? text : text.substr(start + 1);
}

void PrintCommand::CloseInput() {
    CloseIfOpen(input_);
}

}  // namespace console
