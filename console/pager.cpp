/*
 * Shows a printed report in an external pager. The text is converted to UTF-8 lines and written to
 * a temporary file, the device lends its terminal, and a shell runs the pager on that file while
 * this program waits. The wait status then becomes either an empty string or a message for the
 * user. The file must outlive the pager, so it is tied to the scope of the call.
 */
#include "console/pager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/cp437.h"

namespace console {
namespace {

// A temporary file holding the text, removed when this goes.
class PagerFile {
  public:
    explicit PagerFile(std::string_view text) {
        std::string pattern = (std::filesystem::temp_directory_path() / "report-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        // mkstemp replaces the X's in place, so it needs a writable buffer that ends in a null.
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) {
            return;
        }
        path_ = name.data();
        bool written = true;
        // A write may take only part of the text; the rest goes round again.
        while (written && !text.empty()) {
            ssize_t n = write(fd, text.data(), text.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            written = n > 0;
            if (written) {
                text.remove_prefix(static_cast<size_t>(n));
            }
        }
        // errno is saved before close, which may change it.
        error_ = written ? 0 : errno;
        close(fd);
    }
    ~PagerFile() {
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    PagerFile(const PagerFile&) = delete;
    PagerFile& operator=(const PagerFile&) = delete;

    // Nothing when the text is in the file, else why not.
    std::string Problem() const {
        if (path_.empty()) {
            return "no temporary file for the pager";
        }
        return error_ == 0 ? "" : std::string("temporary file: ") + std::strerror(error_);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int error_ = 0;
};

// Runs the pager on the file and waits for it: its wait status, or -1 when it did not start.
// The keyboard's interrupt and quit keys are the pager's while it runs, not this program's.
int RunPager(const std::string& command, const std::string& file) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInt {};
    struct sigaction oldQuit {};
    // Ignored before the fork, so that no key press can end this program between the start of the
    // pager and the wait.
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    // The shell splits the command into words, but the path stays one argument: "less -S" becomes
    // less -S "$1".
    const std::string script = command + " \"$1\"";
    pid_t pid = fork();
    if (pid == 0) {
        // Ignored signals stay ignored across exec, so the pager needs them put back.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        // The second "sh" is $0 of the script, which makes the file $1.
        execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(),
              static_cast<char*>(nullptr));
        // _exit leaves the parent's exit handlers and buffered output alone; 127 is also the
        // shell's status for a command not found.
        _exit(127);
    }
    // Stays -1 when fork fails.
    int status = -1;
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return status;
}

// What the screen says of a pager that did not show the report.
std::string Verdict(const std::string& command, int status) {
    // At most 24 characters of the command are quoted, to keep the message short.
    std::string named = "Pager '" + command.substr(0, 24) + "'";
    if (status == -1) {
        return named + " could not be started";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return named + " not found";
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
        return named + " cannot be run";
    }
    // Any other ending, even a nonzero status, counts as shown.
    return "";
}

}  // namespace

std::string PagerCommand() {
    const char* pager = std::getenv("PAGER");
    return pager && *pager ? pager : "less -S";
}

std::string PagerText(std::string_view printed) {
    std::string text;
    while (!printed.empty()) {
        size_t end = printed.find("\r\n");
        std::string_view line = printed.substr(0, end);
        // For "a\r\nb" end is 1, so three characters go and "b" is left. A last line without CR LF
        // is taken whole.
        printed.remove_prefix(end == std::string_view::npos ? printed.size() : end + 2);
        // Only a line that is nothing but a form feed is dropped.
        if (line == "\f") {
            continue;
        }
        text += Cp437ToUtf8(line);
        text += '\n';
    }
    return text;
}

std::string ShowInPager(ConsoleDevice& device, std::string_view printed) {
    PagerFile file(PagerText(printed));
    if (std::string problem = file.Problem(); !problem.empty()) {
        return problem;
    }
    std::string command = PagerCommand();
    int status = -1;
    // The lambda refers to locals, so it has to run before this function returns. If it is not
    // run, status stays -1.
    device.LendTerminal([&] { status = RunPager(command, file.path()); });
    return Verdict(command, status);
}

}  // namespace console
