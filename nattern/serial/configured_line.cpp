#include "nattern/serial/configured_line.h"

#include <cstdlib>
#include <string>

#include "nattern/serial/device_line.h"
#include "nattern/serial/tcp_line.h"

namespace nattern::serial {

std::unique_ptr<SerialLine> OpenConfiguredLine() {
    const char* setting = std::getenv("COM1");
    std::string name = setting && *setting ? setting : "/dev/ttyS0";
    constexpr std::string_view kNetwork = "tcp:";
    if (name.compare(0, kNetwork.size(), kNetwork) == 0) {
        std::string address = name.substr(kNetwork.size());
        size_t colon = address.rfind(':');
        std::string host = colon == std::string::npos ? address : address.substr(0, colon);
        std::string port = colon == std::string::npos ? "" : address.substr(colon + 1);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2);
        }
        return std::make_unique<TcpLine>(host, port);
    }
    return std::make_unique<DeviceLine>(name);
}

}  // namespace nattern::serial
