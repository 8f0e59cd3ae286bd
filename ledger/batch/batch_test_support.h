#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/batch/batch_run.h"
#include "tests/support/temp_directory.h"

namespace ledger::batch::testing {

// What a run without the screen wrote, and how it ended.
struct BatchResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline BatchResult Batch(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    int status = RunBatch(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Every entry of a directory with its bytes and time of change: what "nothing changed" means.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& directory) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto changed = std::filesystem::last_write_time(entry.path()).time_since_epoch().count();
        entries[entry.path().filename().string()] = std::to_string(changed) + "|" + bytes.str();
    }
    return entries;
}

// Every entry of a directory created, deleted, renamed, written or changed in its attributes
// while the watch is on, however briefly: a file made and removed again is seen too.
class DirectoryWatch {
  public:
    explicit DirectoryWatch(const std::filesystem::path& directory)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, directory.c_str(),
                          IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_ATTRIB | IN_CLOSE_WRITE);
    }
    ~DirectoryWatch() { close(fd_); }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    bool Watching() const { return fd_ >= 0; }
    // The names changed so far, in order, one per event.
    std::vector<std::string> Changes() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                names.push_back(event->len > 0 ? event->name : "");
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int fd_;
};

// Runs a shell command line; its standard output and error are read back from files in a
// directory of its own.
inline BatchResult Shell(const std::string& command) {
    testing_support::TempDirectory scratch("batch-shell");
    const std::filesystem::path out = scratch.path() / "out";
    const std::filesystem::path err = scratch.path() / "err";
    int raw = std::system(("(" + command + ") >" + out.string() + " 2>" + err.string()).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testing_support::ReadFileBytes(out),
            testing_support::ReadFileBytes(err)};
}

// A word for the shell, quoted.
inline std::string ShellWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace ledger::batch::testing
