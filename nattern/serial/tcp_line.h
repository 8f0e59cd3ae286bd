#pragma once

#include <string>

#include "nattern/serial/descriptor_line.h"

namespace nattern::serial {

// A serial server on the network that passes raw bytes over TCP; the line settings stay with
// the server, and no break can be sent.
class TcpLine : public DescriptorLine {
  public:
    TcpLine(std::string host, std::string port) : host_(std::move(host)), port_(std::move(port)) {}

    bool AdapterPresent() override { return true; }
    std::string Name() const override { return "tcp:" + host_ + ":" + port_; }

  protected:
    int Connect(const OpenSettings& settings) override;
    void SetBreak(bool on) override;

  private:
    std::string host_;
    std::string port_;
};

}  // namespace nattern::serial
