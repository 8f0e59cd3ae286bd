#pragma once

#include <linux/serial.h>

#include <string>

#include "nattern/serial/descriptor_line.h"
#include "nattern/serial/device_mode.h"

namespace nattern::serial {

// A serial device (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal) in raw mode, for this process
// alone while it is open, and with the settings it had put back when it closes.
class DeviceLine : public DescriptorLine {
  public:
    DeviceLine(std::string path, LineOptions options)
        : DescriptorLine(options), path_(std::move(path)) {}
    ~DeviceLine() override { Close(); }

    bool AdapterPresent() override;
    std::string Name() const override { return path_; }

  protected:
    int Connect(const OpenSettings& settings) override;
    void Disconnect(int fd) override;
    void SetBreak(bool on) override;
    void SetModemLine(ModemLine which, bool on) override;
    void CountLineErrors() override;
    bool CanComeBack() const override;
    std::string ReturnDirectory() const override;
    int RetryDelayMs(int) const override;

  private:
    int OpenDevice();
    void TakeForThisProcess(int fd);
    void SetUp(int fd, const OpenSettings& settings);

    std::string path_;
    DeviceMode before_;
    bool countsErrors_ = false;
    // The name is a pseudo-terminal's own node, not a link to one.
    bool namesPseudoTerminal_ = false;
    serial_icounter_struct counts_{};
};

// Whether the path names the terminal that this program runs in (its controlling terminal).
bool IsControllingTerminal(const std::string& path);

}  // namespace nattern::serial
