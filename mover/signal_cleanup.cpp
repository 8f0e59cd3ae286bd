#include "mover/signal_cleanup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace mover {

namespace {

// SIGXFSZ too: a file-size limit reached during the copy ends the run by it.
constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// Each taken slot holds its own copy of a path; the handler reads only these pointers.
char* volatile paths_to_remove[kMaxRemovals];
volatile sig_atomic_t line_to_clear = -1;
constexpr char kClearLine[] = "\r\033[K";

sigset_t TerminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kTerminatingSignals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

extern "C" void RemoveAndResignal(int signal_number) {
    if (const int fd = line_to_clear; fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, kClearLine, sizeof kClearLine - 1);
    }
    for (int slot = 0; slot < kMaxRemovals; ++slot) {
        if (char* const path = paths_to_remove[slot]) {
            unlink(path);
        }
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = RemoveAndResignal;
    action.sa_mask = TerminatingSet();
    for (const int signal_number : kTerminatingSignals) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
}

}  // namespace

SignalHold::SignalHold() {
    const sigset_t set = TerminatingSet();
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalHold::~SignalHold() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

int RegisterForRemoval(const std::string& path) {
    InstallHandlers();
    for (int slot = 0; slot < kMaxRemovals; ++slot) {
        if (paths_to_remove[slot] == nullptr) {
            paths_to_remove[slot] = strdup(path.c_str());
            return paths_to_remove[slot] != nullptr ? slot : -1;
        }
    }
    return -1;
}

void ClearLineOnSignal(int fd) {
    InstallHandlers();
    line_to_clear = fd;
}

void ClearRemoval(int slot) {
    if (slot < 0) {
        return;
    }
    char* const path = paths_to_remove[slot];
    paths_to_remove[slot] = nullptr;
    std::free(path);
}

}  // namespace mover
