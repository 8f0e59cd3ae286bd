/*
 * Uses Linux fanotify permission events to stop another process at an open or read of one file.
 * WaitForAccess takes one event and keeps its descriptor in heldFd_, and AllowHeld answers it.
 * Call AllowHeld before waiting again, as the next event overwrites heldFd_.
 */
#include "mover/tests/access_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cstdint>

namespace mover::testing {

namespace {

constexpr int kGuardMilliseconds = 60'000;

}  // namespace

std::unique_ptr<AccessGate> AccessGate::Create(const std::filesystem::path& file, At at) {
    // Permission events need a content class group, which takes privileges; without them the
    // caller gets null.
    const int fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fd < 0) {
        return nullptr;
    }
    const std::uint64_t mask = at == At::kOpen ? FAN_OPEN_PERM : FAN_ACCESS_PERM;
    if (fanotify_mark(fd, FAN_MARK_ADD, mask, AT_FDCWD, file.c_str()) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<AccessGate>(new AccessGate(fd));
}

AccessGate::~AccessGate() {
    Release();
}

bool AccessGate::WaitForAccess() {
    pollfd ready{fd_, POLLIN, 0};
    // A released gate, a timeout and a poll error all count as no access.
    if (fd_ < 0 || poll(&ready, 1, kGuardMilliseconds) != 1) {
        return false;
    }
    fanotify_event_metadata event{};
    if (read(fd_, &event, sizeof event) != static_cast<ssize_t>(sizeof event) ||
        event.vers != FANOTIFY_METADATA_VERSION) {
        return false;
    }
    heldFd_ = event.fd;
    return heldFd_ >= 0;
}

void AccessGate::AllowHeld() {
    if (heldFd_ >= 0) {
        // The kernel matches the answer to the event by this descriptor, so it is closed only
        // afterwards.
        const fanotify_response response{heldFd_, FAN_ALLOW};
        [[maybe_unused]] const ssize_t written = write(fd_, &response, sizeof response);
        close(heldFd_);
        heldFd_ = -1;
    }
}

void AccessGate::Release() {
    AllowHeld();
    if (fd_ >= 0) {
        // Closing the group lets every access still waiting through and watches no more.
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace mover::testing
