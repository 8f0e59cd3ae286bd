/*
 * Turns parsed open settings into the kernel's terminal flags and moves those flags to and from a
 * descriptor. RawDeviceMode edits the mode it is given, so whatever it does not name survives, and
 * WithFrameOf then swaps in another mode's frame where needed. ReadDeviceMode and WriteDeviceMode
 * copy DeviceMode byte for byte to and from termios2. FrameText and SpeedCloseEnough judge a mode,
 * such as one read back. Nothing is kept between calls.
 */
#include "nattern/serial/device_mode.h"

// The kernel's own header: the system's <termios.h> has neither termios2 nor BOTHER.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace nattern::serial {
namespace {

// The code of a speed of the system's table, which every program reading the settings knows;
// BOTHER, a speed in baud beside the flags, for any other.
uint32_t SpeedCode(long baud) {
    struct Rate {
        long baud;
        uint32_t code;
    };
    static constexpr Rate kRates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const Rate& rate : kRates) {
        if (rate.baud == baud) {
            return rate.code;
        }
    }
    // The second BOTHER fills the input speed field, so that the kernel takes ispeed as well. A
    // table code leaves that field 0, which means the same speed as for output.
    return BOTHER | (BOTHER << IBSHIFT);
}

}  // namespace

// The byte copies below need the same layout. Equal sizes do not prove equal order, so DeviceMode
// must also keep its fields in termios2's order.
static_assert(sizeof(DeviceMode) == sizeof(termios2));
static_assert(sizeof(DeviceMode::cc) == NCCS);

DeviceMode RawDeviceMode(const OpenSettings& settings, bool hardwareFlow, DeviceMode mode) {
    mode.iflag &= ~static_cast<uint32_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                         IXON | IXOFF | INPCK);
    mode.oflag &= ~static_cast<uint32_t>(OPOST);
    mode.lflag &= ~static_cast<uint32_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Fields of several bits must be emptied before new codes are added: an old CS8 with CS7 added
    // would still read as CS8.
    mode.cflag &= ~static_cast<uint32_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD |
                                         (CBAUD << IBSHIFT));
    static constexpr uint32_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The clamp keeps the index within 0 to 3; 7 data bits give index 2, CS7.
    mode.cflag |=
        kSizes[std::clamp(settings.dataBits, 5, 8) - 5] | CLOCAL | CREAD | SpeedCode(settings.baud);
    if (settings.parity != 'N') {
        mode.cflag |= PARENB;
        mode.iflag |= INPCK;
    }
    if (settings.parity == 'O') {
        mode.cflag |= PARODD;
    }
    if (settings.stopBits == 2) {
        mode.cflag |= CSTOPB;
    }
    if (hardwareFlow) {
        mode.cflag |= CRTSCTS;
    }
    mode.ispeed = mode.ospeed = static_cast<uint32_t>(settings.baud);
    // With no byte to wait for, a read of a tty would return 0 as at a hang-up.
    mode.cc[VMIN] = 1;
    mode.cc[VTIME] = 0;
    return mode;
}

// Only the frame bits of cflag change hands; speed, flow control and all of iflag, INPCK included,
// stay those of `wanted`.
DeviceMode WithFrameOf(DeviceMode wanted, const DeviceMode& from) {
    constexpr uint32_t kFrame = CSIZE | PARENB | PARODD | CSTOPB;
    wanted.cflag = (wanted.cflag & ~kFrame) | (from.cflag & kFrame);
    return wanted;
}

int ReadDeviceMode(int fd, DeviceMode& mode) {
    termios2 kernel{};
    if (ioctl(fd, TCGETS2, &kernel) != 0) {
        return errno;
    }
    std::memcpy(static_cast<void*>(&mode), &kernel, sizeof kernel);
    return 0;
}

// A driver may take only part of a mode and still report success, so a result of 0 does not prove
// that each setting holds.
int WriteDeviceMode(int fd, const DeviceMode& mode) {
    termios2 kernel{};
    std::memcpy(&kernel, &mode, sizeof kernel);
    return ioctl(fd, TCSETS2, &kernel) == 0 ? 0 : errno;
}

std::string FrameText(const DeviceMode& mode) {
    static constexpr uint32_t kSizes[] = {CS5, CS6, CS7, CS8};
    int bits = 5 + static_cast<int>(std::find(kSizes, kSizes + 4, mode.cflag & CSIZE) - kSizes);
    char parity = !(mode.cflag & PARENB) ? 'N' : (mode.cflag & PARODD) ? 'O' : 'E';
    return std::to_string(bits) + "," + parity + "," + ((mode.cflag & CSTOPB) ? "2" : "1");
}

// The product avoids a division: for 9600 a difference of 192 gives 9600 and passes, 193 gives
// 9650 and fails.
bool SpeedCloseEnough(long wanted, uint32_t got) {
    return wanted > 0 && std::labs(static_cast<long>(got) - wanted) * 50 <= wanted;
}

}  // namespace nattern::serial
