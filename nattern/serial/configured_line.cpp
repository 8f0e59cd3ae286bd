/*
 * Reads the COM1 environment variable and picks the SerialLine class by its prefix; a name with
 * neither network prefix is taken as a device path.
 */
#include "nattern/serial/configured_line.h"

#include <cstdlib>
#include <string>

#include "nattern/serial/device_line.h"
#include "nattern/serial/rfc2217_line.h"
#include "nattern/serial/tcp_line.h"

namespace nattern::serial {

std::string ConfiguredLineName() {
    const char* setting = std::getenv("COM1");
    // An empty COM1 counts as unset.
    return setting && *setting ? setting : "/dev/ttyS0";
}

std::unique_ptr<SerialLine> OpenConfiguredLine(const LineOptions& options) {
    std::string name = ConfiguredLineName();
    // The prefix must match exactly at the start and is cut off before the split: tcp:host:2000
    // passes host:2000 to SplitAddress.
    for (std::string_view scheme : {"tcp:", "rfc2217:"}) {
        if (name.compare(0, scheme.size(), scheme) == 0) {
            auto [host, port] = SplitAddress(name.substr(scheme.size()));
            if (scheme == "tcp:") {
                return std::make_unique<TcpLine>(host, port, options);
            }
            return std::make_unique<Rfc2217Line>(host, port, options);
        }
    }
    return std::make_unique<DeviceLine>(name, options);
}

}  // namespace nattern::serial
