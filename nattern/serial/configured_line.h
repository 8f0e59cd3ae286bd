#pragma once

#include <memory>

#include "nattern/serial/serial_line.h"

namespace nattern::serial {

// The line that the COM1 setting names: a device path (by default /dev/ttyS0) or tcp:HOST:PORT.
std::unique_ptr<SerialLine> OpenConfiguredLine();

}  // namespace nattern::serial
