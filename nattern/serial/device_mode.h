#pragma once

#include <cstdint>
#include <string>

#include "nattern/serial/open_text.h"

namespace nattern::serial {

// A device's settings as the kernel holds them (termios2): the flags, and the speeds in baud, so
// that any speed the driver takes can be asked for, not only those of the system's table.
struct DeviceMode {
    uint32_t iflag = 0;
    uint32_t oflag = 0;
    uint32_t cflag = 0;
    uint32_t lflag = 0;
    uint8_t line = 0;
    uint8_t cc[19] = {};
    uint32_t ispeed = 0;
    uint32_t ospeed = 0;
};

// Raw mode with the settings' speed, data bits, parity and stop bits, modem signals not waited
// for, hardware flow control when asked for; the rest of `from` as it was.
DeviceMode RawDeviceMode(const OpenSettings& settings, bool hardwareFlow, DeviceMode from);

// `wanted` with the data bits, parity and stop bits of `from`.
DeviceMode WithFrameOf(DeviceMode wanted, const DeviceMode& from);

// 0, or the errno value of the failure.
int ReadDeviceMode(int fd, DeviceMode& mode);
int WriteDeviceMode(int fd, const DeviceMode& mode);

// The data bits, parity and stop bits that `mode` holds, as an open text shows them ("8,N,1").
std::string FrameText(const DeviceMode& mode);

// Whether a speed read back is the one asked for, within 2 percent.
bool SpeedCloseEnough(long wanted, uint32_t got);

}  // namespace nattern::serial
