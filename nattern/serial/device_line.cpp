#include "nattern/serial/device_line.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nattern/nattern_error.h"

namespace nattern::serial {
namespace {

// A lost device is looked for at least this often when no change of its directory is seen.
constexpr int kDeviceLookMs = 500;

// A pseudo-terminal whose far end has closed never comes back: its number goes to the next
// terminal opened on the machine, perhaps one of the user's own windows, whose keys the line
// would then take. A name that leads to one (a link put back, as a device's own names are) may.
bool NamesPseudoTerminal(const std::string& path) {
    constexpr unsigned kFirstPtyMajor = 136;  // the kernel's pseudo-terminal slaves: 136-143
    constexpr unsigned kLastPtyMajor = 143;
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISCHR(named.st_mode)) {
        return false;
    }
    unsigned kind = major(named.st_rdev);
    return kind >= kFirstPtyMajor && kind <= kLastPtyMajor;
}

}  // namespace

bool IsControllingTerminal(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        return false;
    }
    if (info.st_rdev == makedev(5, 0)) {
        return true;  // /dev/tty, whichever terminal that is
    }
    // The seventh field of the process's status, after the name in parentheses.
    std::ifstream status("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) {
        return false;
    }
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string state;
    long parent = 0, group = 0, session = 0, terminal = 0;
    if (!(fields >> state >> parent >> group >> session >> terminal) || terminal == 0) {
        return false;
    }
    unsigned major = (static_cast<unsigned long>(terminal) >> 8) & 0xfff;
    unsigned minor = (static_cast<unsigned long>(terminal) & 0xff) |
                     ((static_cast<unsigned long>(terminal) >> 12) & 0xfff00);
    return info.st_rdev == makedev(major, minor);
}

bool DeviceLine::AdapterPresent() {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0;
}

bool DeviceLine::CanComeBack() const {
    return !namesPseudoTerminal_;
}

std::string DeviceLine::ReturnDirectory() const {
    return std::filesystem::path(path_).parent_path().string();
}

int DeviceLine::RetryDelayMs(int) const {
    return kDeviceLookMs;
}

int DeviceLine::OpenDevice() {
    if (IsControllingTerminal(path_)) {
        throw Fail(error::kBadFileName,
                   path_ + " is the terminal that nattern runs in, not a serial line");
    }
    int fd = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        namesPseudoTerminal_ = NamesPseudoTerminal(path_);
        return fd;
    }
    int cause = errno;
    std::string reason = path_ + ": " + std::strerror(cause);
    if (cause == EBUSY) {
        throw Fail(error::kDeviceIoError, path_ + " is in use by another program");
    }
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

// The lock that other serial programs look for; nothing of the device is touched before it.
void DeviceLine::TakeForThisProcess(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw Fail(error::kDeviceIoError, path_ + " is in use by another program");
    }
}

int DeviceLine::Connect(const OpenSettings& settings) {
    int fd = OpenDevice();
    try {
        TakeForThisProcess(fd);
        SetUp(fd, settings);
    } catch (...) {
        close(fd);
        throw;
    }
    // The driver's own refusal of a second open, for everyone but the administrator.
    ioctl(fd, TIOCEXCL);
    countsErrors_ = ioctl(fd, TIOCGICOUNT, &counts_) == 0;
    return fd;
}

void DeviceLine::SetUp(int fd, const OpenSettings& settings) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || ReadDeviceMode(fd, before_) != 0) {
        throw Fail(error::kBadFileName, path_ + ": not a serial device");
    }
    DeviceMode wanted = RawDeviceMode(settings, options().hardwareFlow, before_);
    int refusal = WriteDeviceMode(fd, wanted);
    if (refusal == EINVAL) {
        // A driver that cannot take the frame (a pseudo-terminal has only 8 bits and no
        // parity) is used with the frame it has.
        refusal = WriteDeviceMode(fd, WithFrameOf(wanted, before_));
    }
    DeviceMode now;
    if (refusal != 0 || ReadDeviceMode(fd, now) != 0) {
        throw Fail(error::kBadFileName, path_ + ": the device refuses " +
                                            std::to_string(settings.baud) + " baud, " +
                                            FrameText(wanted) + ": " + std::strerror(refusal));
    }
    if (!SpeedCloseEnough(settings.baud, now.ospeed)) {
        WriteDeviceMode(fd, before_);
        throw Fail(error::kBadFileName, path_ + " cannot run at " + std::to_string(settings.baud) +
                                            " baud (it " + "would run at " +
                                            std::to_string(now.ospeed) + ")");
    }
    if (FrameText(now) != FrameText(wanted)) {
        Note(path_ + " keeps " + FrameText(now) + " (it cannot take " + FrameText(wanted) + ")");
    }
}

void DeviceLine::Disconnect(int fd) {
    WriteDeviceMode(fd, before_);
    ioctl(fd, TIOCNXCL);
    close(fd);
}

void DeviceLine::SetBreak(bool on) {
    if (ioctl(fd(), on ? TIOCSBRK : TIOCCBRK) != 0) {
        throw Failure{error::kDeviceIoError,
                      path_ + ": cannot set the break state: " + std::strerror(errno)};
    }
}

void DeviceLine::SetModemLine(ModemLine which, bool on) {
    int bit = which == ModemLine::kDtr ? TIOCM_DTR : TIOCM_RTS;
    if (ioctl(fd(), on ? TIOCMBIS : TIOCMBIC, &bit) != 0) {
        throw Failure{error::kBadFileName,
                      path_ + " has no modem lines to switch: " + std::strerror(errno)};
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
