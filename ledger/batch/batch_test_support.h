#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/batch/batch_run.h"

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

// Runs a shell command line; its standard output and error are read back from files.
inline BatchResult Shell(const std::string& command) {
    std::filesystem::path out = std::filesystem::temp_directory_path() / "batch-shell-out";
    std::filesystem::path err = std::filesystem::temp_directory_path() / "batch-shell-err";
    out += std::to_string(::getpid());
    err += std::to_string(::getpid());
    int raw = std::system(("(" + command + ") >" + out.string() + " 2>" + err.string()).c_str());
    auto slurp = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    BatchResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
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
