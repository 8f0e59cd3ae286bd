/*
 * Gathers a one-shot timer and a directory watch behind a single epoll descriptor. Start arms
 * both, a wait on Descriptor wakes when either fires, and Due empties them and tells whether a try
 * is due. The timer does not repeat, so TryIn has to be called again for another timed try.
 */
#include "nattern/serial/return_watch.h"

#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace nattern::serial {
namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        close(fd);
    }
    fd = -1;
}

void Add(int poller, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
}

}  // namespace

void ReturnWatch::Start(const std::string& directory, int milliseconds) {
    Stop();
    poller_ = epoll_create1(EPOLL_CLOEXEC);
    timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (poller_ < 0 || timer_ < 0) {
        Stop();
        return;
    }
    Add(poller_, timer_);
    if (!directory.empty()) {
        changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // If the directory cannot be watched, the timer alone still brings tries.
        if (changes_ >= 0 && inotify_add_watch(changes_, directory.c_str(),
                                               IN_CREATE | IN_ATTRIB | IN_MOVED_TO) >= 0) {
            Add(poller_, changes_);
        } else {
            CloseIfOpen(changes_);
        }
    }
    TryIn(milliseconds);
}

void ReturnWatch::Stop() {
    CloseIfOpen(changes_);
    CloseIfOpen(timer_);
    CloseIfOpen(poller_);
}

void ReturnWatch::TryIn(int milliseconds) {
    if (timer_ < 0) {
        return;
    }
    itimerspec when{};
    when.it_value.tv_sec = milliseconds / 1000;
    // A time of all zeros would disarm the timer; the extra nanosecond makes a wait of 0 ms fire
    // at once.
    when.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000L + 1;
    timerfd_settime(timer_, 0, &when, nullptr);
}

// Both sources are read until empty, since anything left unread would keep the poller readable and
// end the next wait at once.
bool ReturnWatch::Due() {
    if (poller_ < 0) {
        return false;
    }
    bool due = false;
    uint64_t expiries = 0;
    if (read(timer_, &expiries, sizeof expiries) == sizeof expiries) {
        due = true;
    }
    alignas(inotify_event) char events[4096];
    while (changes_ >= 0 && read(changes_, events, sizeof events) > 0) {
        due = true;
    }
    return due;
}

}  // namespace nattern::serial
