#include "signal_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>

namespace mover {

namespace {

// SIGXFSZ too: a file-size limit reached during the copy ends the run by it.
constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

char path_to_remove[PATH_MAX + 1];
volatile sig_atomic_t removal_registered = 0;

sigset_t TerminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kTerminatingSignals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

extern "C" void RemoveAndResignal(int signal_number) {
    if (removal_registered) {
        unlink(path_to_remove);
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

bool RegisterForRemoval(const std::string& path) {
    if (path.size() > PATH_MAX) {
        return false;
    }
    InstallHandlers();
    removal_registered = 0;
    std::memcpy(path_to_remove, path.c_str(), path.size() + 1);
    removal_registered = 1;
    return true;
}

void ClearRemoval() {
    removal_registered = 0;
}

}  // namespace mover
