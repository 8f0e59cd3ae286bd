#include "nattern/serial/descriptor_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "nattern/nattern_error.h"

namespace nattern::serial {
namespace {

// A line that takes no byte for this long has timed out (the other side is not reading).
constexpr int kWriteTimeoutMs = 5000;
constexpr int kPollSliceMs = 250;
// Output is gathered up to this much before it goes to the line by itself.
constexpr size_t kSendBatch = 16384;

}  // namespace

DescriptorLine::~DescriptorLine() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

Failure DescriptorLine::Fail(int code, const std::string& reason) {
    diagnostic_ = reason;
    return Failure{code, reason};
}

void DescriptorLine::Open(const std::string& openText) {
    Close();
    std::optional<OpenSettings> settings = ParseOpenText(openText);
    if (!settings || settings->dataBits < 5 || settings->dataBits > 8 ||
        (settings->stopBits != 1 && settings->stopBits != 2) || !TermiosSpeed(settings->baud)) {
        throw Fail(error::kBadFileName, "the line cannot be set to " + openText);
    }
    fd_ = Connect(*settings);
    lineControl_ = LineControlOf(*settings);
    // About a second of the line's bytes may wait to go out, so that a pause of the send or a
    // key still acts soon on a slow line.
    queueLimit_ = std::clamp<size_t>(static_cast<size_t>(settings->baud) / 10, 64, kMostQueued);
    diagnostic_.clear();
}

void DescriptorLine::Close() {
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = -1;
    gone_ = false;
    goneReported_ = false;
    receivedCount_ = 0;
    toSend_.clear();
    overrun_ = false;
    lineError_ = false;
}

void DescriptorLine::GoneAway(int error) {
    gone_ = true;
    diagnostic_ = std::string("the line went away: ") + std::strerror(error);
}

void DescriptorLine::Send(std::string_view bytes) {
    if (fd_ < 0) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    if (gone_) {
        throw Failure{error::kDeviceIoError, diagnostic_};
    }
    toSend_.append(bytes);
    if (toSend_.size() >= kSendBatch) {
        Flush();
    }
}

// What the system still holds to send; 0 where it cannot tell.
size_t DescriptorLine::Queued() const {
    int queued = 0;
    return ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 ? static_cast<size_t>(queued) : 0;
}

size_t DescriptorLine::Room() const {
    if (fd_ < 0 || gone_) {
        return kMostQueued;
    }
    size_t held = Queued() + toSend_.size();
    return held >= queueLimit_ ? 0 : queueLimit_ - held;
}

void DescriptorLine::Flush() {
    std::string bytes;
    bytes.swap(toSend_);
    std::string_view rest = bytes;
    // A slow line drains what it holds at its own pace: only a line that takes nothing at all
    // for the whole time-out has timed out.
    size_t queued = Queued();
    int idle = 0;
    while (!rest.empty() && !gone_) {
        ssize_t n = write(fd_, rest.data(), rest.size());
        if (n > 0) {
            rest.remove_prefix(static_cast<size_t>(n));
            idle = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            GoneAway(errno);
            goneReported_ = true;
            throw Failure{error::kDeviceIoError, diagnostic_};
        }
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, kPollSliceMs) == 0) {
            size_t now = Queued();
            idle = now < queued ? 0 : idle + kPollSliceMs;
            queued = now;
            if (idle >= kWriteTimeoutMs) {
                throw Failure{error::kDeviceTimeout, "the line took no byte for five seconds"};
            }
        }
    }
}

void DescriptorLine::Fill() {
    if (gone_ || receivedCount_ == kReceiveBufferSize) {
        return;
    }
    ssize_t n = read(fd_, received_.data() + receivedCount_,
                     static_cast<size_t>(kReceiveBufferSize - receivedCount_));
    if (n > 0) {
        receivedCount_ += static_cast<int>(n);
    } else if (n == 0) {
        GoneAway(ECONNRESET);
    } else if (errno != EAGAIN && errno != EINTR) {
        GoneAway(errno);
    }
    CountLineErrors();
}

int DescriptorLine::Waiting() {
    if (fd_ < 0) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    Fill();
    if (gone_ && !goneReported_ && receivedCount_ == 0) {
        goneReported_ = true;
        throw Failure{error::kDeviceIoError, diagnostic_};
    }
    return std::min(receivedCount_, kMostReported);
}

std::string DescriptorLine::Take(int count) {
    if (fd_ < 0) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    // The bytes stay in the buffer for the next look; only the report is made now.
    if (overrun_) {
        overrun_ = false;
        throw Failure{error::kBufferOverflow, "the receive buffer overflowed"};
    }
    if (lineError_) {
        lineError_ = false;
        throw Failure{error::kDeviceIoError, "a parity or framing error on the line"};
    }
    count = std::clamp(count, 0, receivedCount_);
    std::string block(reinterpret_cast<const char*>(received_.data()), static_cast<size_t>(count));
    std::memmove(received_.data(), received_.data() + count,
                 static_cast<size_t>(receivedCount_ - count));
    receivedCount_ -= count;
    return block;
}

void DescriptorLine::WriteLineControl(uint8_t value) {
    bool breakWanted = (value & kBreakBit) != 0;
    if (fd_ >= 0 && !gone_ && breakWanted != ((lineControl_ & kBreakBit) != 0)) {
        Flush();
        SetBreak(breakWanted);
    }
    lineControl_ = value;
}

}  // namespace nattern::serial
