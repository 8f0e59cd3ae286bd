#include "nattern/serial/device_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "nattern/nattern_error.h"

namespace nattern::serial {

bool DeviceLine::AdapterPresent() {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0;
}

int DeviceLine::OpenDevice() {
    int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        return fd;
    }
    int cause = errno;
    std::string reason = path_ + ": " + std::strerror(cause);
    if (cause == ENOENT || cause == ENODEV || cause == ENXIO) {
        throw Fail(error::kDeviceUnavailable, reason);
    }
    if (cause == EACCES || cause == EPERM) {
        throw Fail(error::kWriteProtected,
                   reason +
                       " (your user must be allowed to use serial devices: on Debian, a member "
                       "of the dialout group)");
    }
    throw Fail(ErrorCodeOf(cause), reason);
}

int DeviceLine::Connect(const OpenSettings& settings) {
    int fd = OpenDevice();
    try {
        SetUp(fd, settings);
    } catch (...) {
        close(fd);
        throw;
    }
    countsErrors_ = ioctl(fd, TIOCGICOUNT, &counts_) == 0;
    return fd;
}

void DeviceLine::SetUp(int fd, const OpenSettings& settings) {
    termios mode{};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || tcgetattr(fd, &mode) != 0) {
        throw Fail(error::kBadFileName, path_ + ": not a serial device");
    }
    SetRawMode(settings, mode);
    speed_t speed = *TermiosSpeed(settings.baud);
    if (cfsetispeed(&mode, speed) != 0 || cfsetospeed(&mode, speed) != 0 ||
        tcsetattr(fd, TCSANOW, &mode) != 0) {
        throw Fail(error::kBadFileName,
                   path_ + ": the device refuses these settings: " + std::strerror(errno));
    }
}

void DeviceLine::SetBreak(bool on) {
    if (ioctl(fd(), on ? TIOCSBRK : TIOCCBRK) != 0) {
        throw Failure{error::kDeviceIoError,
                      path_ + ": cannot set the break state: " + std::strerror(errno)};
    }
}

void DeviceLine::CountLineErrors() {
    serial_icounter_struct now{};
    if (!countsErrors_ || ioctl(fd(), TIOCGICOUNT, &now) != 0) {
        return;
    }
    overrun_ = overrun_ || now.overrun != counts_.overrun || now.buf_overrun != counts_.buf_overrun;
    lineError_ = lineError_ || now.parity != counts_.parity || now.frame != counts_.frame;
    counts_ = now;
}

}  // namespace nattern::serial
