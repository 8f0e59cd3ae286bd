#include "nattern/serial/tcp_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "nattern/nattern_error.h"

namespace nattern::serial {
namespace {

constexpr int kConnectTimeoutMs = 5000;

// Connects without blocking for longer than the time-out; 0 or an errno value.
int ConnectWithin(int fd, const addrinfo& address) {
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        return errno;
    }
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, kConnectTimeoutMs) == 0) {
        return ETIMEDOUT;
    }
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    return error;
}

}  // namespace

int TcpLine::Connect(const OpenSettings&) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found);
    if (status != 0) {
        throw Fail(error::kBadFileName, Name() + ": " + gai_strerror(status));
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    int error = ENOENT;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = ConnectWithin(fd, *a);
        if (error == 0) {
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        close(fd);
    }
    throw Fail(ErrorCodeOf(error), Name() + ": " + std::strerror(error));
}

void TcpLine::SetBreak(bool on) {
    if (on) {
        throw Failure{error::kBadFileName, Name() + ": a network line cannot send a break"};
    }
}

}  // namespace nattern::serial
