#pragma once

#include <string>

#include "nattern/serial/descriptor_line.h"

namespace nattern::serial {

// A serial server on the network that passes raw bytes over TCP; the line settings stay with
// the server, and no break can be sent nor a modem line switched.
class TcpLine : public DescriptorLine {
  public:
    TcpLine(std::string host, std::string port, LineOptions options)
        : DescriptorLine(options), host_(std::move(host)), port_(std::move(port)) {}

    bool AdapterPresent() override { return true; }
    std::string Name() const override { return "tcp:" + host_ + ":" + port_; }

  protected:
    int Connect(const OpenSettings& settings) override;
    void SetBreak(bool on) override;
    void SetModemLine(ModemLine which, bool on) override;
    int RetryDelayMs(int tries) const override;

    std::string host_;
    std::string port_;
};

// The host and port of "HOST:PORT" or "[V6-ADDRESS]:PORT".
std::pair<std::string, std::string> SplitAddress(const std::string& address);

}  // namespace nattern::serial
