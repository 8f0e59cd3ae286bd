#pragma once

#include <linux/serial.h>

#include <string>

#include "nattern/serial/descriptor_line.h"

namespace nattern::serial {

// A serial device (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal) in raw mode.
class DeviceLine : public DescriptorLine {
  public:
    explicit DeviceLine(std::string path) : path_(std::move(path)) {}

    bool AdapterPresent() override;
    std::string Name() const override { return path_; }

  protected:
    int Connect(const OpenSettings& settings) override;
    void SetBreak(bool on) override;
    void CountLineErrors() override;

  private:
    int OpenDevice();
    void SetUp(int fd, const OpenSettings& settings);

    std::string path_;
    bool countsErrors_ = false;
    serial_icounter_struct counts_{};
};

}  // namespace nattern::serial
