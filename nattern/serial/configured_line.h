#pragma once

#include <memory>

#include "nattern/serial/serial_line.h"

namespace nattern::serial {

// The line that the COM1 setting names: a device path (by default /dev/ttyS0), tcp:HOST:PORT
// (raw bytes) or rfc2217:HOST:PORT (a server that takes the line's settings).
std::unique_ptr<SerialLine> OpenConfiguredLine(const LineOptions& options);

// The device or address that the COM1 setting names.
std::string ConfiguredLineName();

}  // namespace nattern::serial
