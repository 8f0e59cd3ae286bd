/*
 * Reaches a serial server over plain TCP, trying the addresses of its name in turn until one
 * connects. Settings are ignored here, and requests that raw TCP cannot carry throw. RetryDelayMs
 * spaces out the tries for a lost line, and SplitAddress cuts the configured address into the host
 * and port that Connect looks up.
 */
#include "nattern/serial/tcp_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "nattern/nattern_error.h"

namespace nattern::serial {
namespace {

// Applies to each address separately: three silent addresses can take 15 seconds.
constexpr int kConnectTimeoutMs = 5000;
// A try to bring a lost line back holds the terminal up for no longer than this.
constexpr int kReconnectTimeoutMs = 1000;
// The longest wait between two tries to reach a server that went away.
constexpr int kLongestBackOffMs = 5000;

// Connects without blocking for longer than the time-out; 0 or an errno value.
int ConnectWithin(int fd, const addrinfo& address, int timeoutMs) {
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        return errno;
    }
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, timeoutMs) == 0) {
        return ETIMEDOUT;
    }
    // A writable socket means only that the attempt has ended; SO_ERROR tells whether it
    // succeeded.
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
    // The status is getaddrinfo's own code, not an errno value, so it has its own text and a fixed
    // error code.
    if (status != 0) {
        throw Fail(error::kBadFileName, Name() + ": " + gai_strerror(status));
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    // Reported if the list holds no address; otherwise the last address's failure replaces it.
    int error = ENOENT;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        error = ConnectWithin(fd, *a, Reconnecting() ? kReconnectTimeoutMs : kConnectTimeoutMs);
        if (error == 0) {
            int on = 1;
            // Without this, small writes such as single keystrokes could be held back until
            // earlier data is acknowledged.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        close(fd);
    }
    throw Fail(ErrorCodeOf(error), Name() + ": " + std::strerror(error));
}

// Switching the break off passes quietly, as none can have been started.
void TcpLine::SetBreak(bool on) {
    if (on) {
        throw Failure{error::kBadFileName, Name() + ": a network line cannot send a break"};
    }
}

void TcpLine::SetModemLine(ModemLine which, bool) {
    throw Failure{error::kBadFileName, Name() + ": a network line cannot switch " +
                                           (which == ModemLine::kDtr ? "DTR" : "RTS")};
}

// The wait doubles from 250 ms: 250, 500, 1000, 2000, 4000, then 5000. Testing `tries` first also
// keeps a large count out of the shift.
int TcpLine::RetryDelayMs(int tries) const {
    return tries >= 5 ? kLongestBackOffMs : std::min(kLongestBackOffMs, 250 << tries);
}

// The last colon divides, so "[::1]:23" gives "::1" and "23". A V6 address without brackets would
// lose its last group to the port. With no colon the port is empty.
std::pair<std::string, std::string> SplitAddress(const std::string& address) {
    size_t colon = address.rfind(':');
    std::string host = colon == std::string::npos ? address : address.substr(0, colon);
    std::string port = colon == std::string::npos ? "" : address.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return {host, port};
}

}  // namespace nattern::serial
