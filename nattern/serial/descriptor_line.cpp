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
    if (!settings) {
        throw Fail(error::kBadFileName, "the line cannot be set to " + openText);
    }
    if (std::optional<std::string> refused = RefusedSetting(*settings)) {
        throw Fail(error::kBadFileName, Name() + ": " + *refused);
    }
    fd_ = Connect(*settings);
    settings_ = settings;
    lineControl_ = LineControlOf(*settings);
    // About a second of the line's bytes may wait to go out, so that a pause of the send or a
    // key still acts soon on a slow line.
    queueLimit_ = std::clamp<size_t>(static_cast<size_t>(settings->baud) / 10, 64, kMostQueued);
    diagnostic_.clear();
}

void DescriptorLine::Disconnect(int fd) {
    close(fd);
}

void DescriptorLine::Close() {
    watch_.Stop();
    if (fd_ >= 0) {
        Disconnect(fd_);
    }
    fd_ = -1;
    settings_.reset();
    gone_ = false;
    goneReported_ = false;
    lost_ = false;
    events_.clear();
    dtr_ = rts_ = true;
    receivedStart_ = 0;
    receivedCount_ = 0;
    toSend_.clear();
    overrun_ = false;
    lineError_ = false;
}

void DescriptorLine::GoneAway(int cause) {
    diagnostic_ = Name() + ": the line went away: " + std::strerror(cause);
    if (!options_.reconnect || !settings_ || !CanComeBack()) {
        gone_ = true;
        return;
    }
    Disconnect(fd_);
    fd_ = -1;
    lost_ = true;
    tries_ = 0;
    events_.push_back(LineEvent::kLost);
    watch_.Start(ReturnDirectory(), RetryDelayMs(tries_));
}

void DescriptorLine::TryReturn() {
    if (!lost_ || !watch_.Due()) {
        return;
    }
    try {
        fd_ = Connect(*settings_);
    } catch (const Failure&) {
        watch_.TryIn(RetryDelayMs(++tries_));
        return;
    }
    lost_ = false;
    watch_.Stop();
    events_.push_back(LineEvent::kBack);
    // A device opened again has its modem lines on; what the user switched off stays off.
    for (ModemLine which : {ModemLine::kDtr, ModemLine::kRts}) {
        try {
            if (!ModemLineOn(which)) {
                SetModemLine(which, false);
            }
        } catch (const Failure&) {
        }
    }
}

LineEvent DescriptorLine::TakeEvent() {
    if (events_.empty()) {
        return LineEvent::kNone;
    }
    LineEvent event = events_.front();
    events_.pop_front();
    return event;
}

int DescriptorLine::WaitDescriptor() const {
    if (lost_) {
        return watch_.Descriptor();
    }
    return fd_ >= 0 && !gone_ ? fd_ : -1;
}

void DescriptorLine::Send(std::string_view bytes) {
    if (!IsOpen()) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    if (gone_) {
        throw Failure{error::kDeviceIoError, diagnostic_};
    }
    if (lost_) {
        return;
    }
    Encode(bytes, toSend_);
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
    if (lost_) {
        return 0;
    }
    if (fd_ < 0 || gone_) {
        return kMostQueued;
    }
    size_t held = Queued() + toSend_.size();
    return held >= queueLimit_ ? 0 : queueLimit_ - held;
}

void DescriptorLine::Flush() {
    if (fd_ < 0 || gone_ || toSend_.empty()) {
        return;
    }
    std::string bytes;
    bytes.swap(toSend_);
    std::string_view rest = bytes;
    // What could not go out stays ahead of what is gathered later: a line that comes back or
    // that is waited for after its time-out gets every byte in order.
    auto keepRest = [&] { toSend_.insert(0, rest); };
    // A slow line drains what it holds at its own pace: only a line that takes nothing at all
    // for the whole time-out has timed out.
    size_t queued = Queued();
    int idle = 0;
    while (!rest.empty()) {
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
            keepRest();
            if (lost_) {
                return;
            }
            goneReported_ = true;
            throw Failure{error::kDeviceIoError, diagnostic_};
        }
        pollfd ready{fd_, POLLOUT, 0};
        if (poll(&ready, 1, kPollSliceMs) == 0) {
            size_t now = Queued();
            idle = now < queued ? 0 : idle + kPollSliceMs;
            queued = now;
            if (idle >= kWriteTimeoutMs) {
                keepRest();
                throw Failure{error::kDeviceTimeout, "the line took no byte for five seconds"};
            }
        }
    }
}

void DescriptorLine::Fill() {
    // While a pass's worth waits, what came since can wait in the system: reading only below
    // that makes each read as large as the buffer has room for.
    if (fd_ < 0 || gone_ || receivedCount_ >= kMostReported) {
        return;
    }
    if (receivedStart_ > 0) {
        std::memmove(received_.data(), received_.data() + receivedStart_,
                     static_cast<size_t>(receivedCount_));
        receivedStart_ = 0;
    }
    uint8_t* free = received_.data() + receivedCount_;
    ssize_t n = read(fd_, free, static_cast<size_t>(kReceiveBufferSize - receivedCount_));
    if (n > 0) {
        receivedCount_ += Decode(free, static_cast<int>(n));
        // Errors come with the bytes they spoilt: a read that found none has none to count.
        CountLineErrors();
    } else if (n == 0) {
        GoneAway(ECONNRESET);
    } else if (errno != EAGAIN && errno != EINTR) {
        GoneAway(errno);
    }
}

int DescriptorLine::Waiting() {
    if (!IsOpen()) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    TryReturn();
    Fill();
    if (gone_ && !goneReported_ && receivedCount_ == 0) {
        goneReported_ = true;
        throw Failure{error::kDeviceIoError, diagnostic_};
    }
    return std::min(receivedCount_, kMostReported);
}

std::string DescriptorLine::Take(int count) {
    if (!IsOpen()) {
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
    std::string block(reinterpret_cast<const char*>(received_.data() + receivedStart_),
                      static_cast<size_t>(count));
    receivedStart_ += count;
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

bool DescriptorLine::ToggleModemLine(ModemLine which) {
    if (!IsOpen()) {
        throw Failure{error::kBadFileNumber, "the line is not open"};
    }
    bool& on = which == ModemLine::kDtr ? dtr_ : rts_;
    if (fd_ >= 0 && !gone_) {
        Flush();
        SetModemLine(which, !on);
    }
    on = !on;
    return on;
}

}  // namespace nattern::serial
