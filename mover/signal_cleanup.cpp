/*
 * Removes temporary files and clears a terminal line when a terminating signal ends the process.
 * Normal code records paths and a descriptor in file-wide variables, and the handler reads them
 * without locks. The order of the writes and the holding back of signals therefore keep the two
 * sides consistent.
 */
#include "mover/signal_cleanup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace mover {

namespace {

// SIGXFSZ too: a file-size limit reached during the copy ends the run by it.
constexpr int kTerminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// Each taken slot holds its own copy of a path; the handler reads only these pointers.
char* volatile pathsToRemove[kMaxRemovals];
volatile sig_atomic_t lineToClear = -1;
constexpr char kClearLine[] = "\r\033[K";

sigset_t TerminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kTerminatingSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

// Uses only calls that are allowed in a signal handler, such as write and unlink.
extern "C" void RemoveAndResignal(int signalNumber) {
    if (const int fd = lineToClear; fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, kClearLine, sizeof kClearLine - 1);
    }
    for (int slot = 0; slot < kMaxRemovals; ++slot) {
        if (char* const path = pathsToRemove[slot]) {
            unlink(path);
        }
    }
    // The signal is blocked while its handler runs, so the raised one takes effect on return, and
    // the parent sees a process ended by that signal.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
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
    for (const int signalNumber : kTerminatingSignals) {
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            sigaction(signalNumber, &action, nullptr);
        }
    }
}

}  // namespace

// Holds can nest: an inner one saves a mask that already blocks these signals and restores just
// that.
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
        // A failed strdup leaves the slot null, hence still free, and gives -1.
        if (pathsToRemove[slot] == nullptr) {
            pathsToRemove[slot] = strdup(path.c_str());
            return pathsToRemove[slot] != nullptr ? slot : -1;
        }
    }
    return -1;
}

void ClearLineOnSignal(int fd) {
    InstallHandlers();
    lineToClear = fd;
}

void ClearRemoval(int slot) {
    if (slot < 0) {
        return;
    }
    char* const path = pathsToRemove[slot];
    // Emptied before the memory is freed, so that the handler cannot find a pointer to freed
    // memory.
    pathsToRemove[slot] = nullptr;
    std::free(path);
}

}  // namespace mover
