#pragma once

#include <array>
#include <string>

#include "nattern/nattern_error.h"
#include "nattern/serial/open_text.h"
#include "nattern/serial/serial_line.h"

namespace nattern::serial {

// A line on a file descriptor: the receive buffer, the gathered output with its time-out, and a
// line that goes away. What differs between a serial device and a network line is below.
class DescriptorLine : public SerialLine {
  public:
    ~DescriptorLine() override;

    void Open(const std::string& openText) override;
    void Close() override;
    void Send(std::string_view bytes) override;
    void Flush() override;
    size_t Room() const override;
    int Waiting() override;
    std::string Take(int count) override;
    uint8_t ReadLineControl() override { return lineControl_; }
    void WriteLineControl(uint8_t value) override;
    int WaitDescriptor() const override { return fd_ >= 0 && !gone_ ? fd_ : -1; }
    std::string Diagnostic() const override { return diagnostic_; }

  protected:
    // Opens the descriptor with the settings (non-blocking); throws Failure.
    virtual int Connect(const OpenSettings& settings) = 0;
    // Starts or ends the break state; throws Failure.
    virtual void SetBreak(bool on) = 0;
    // Looks for overruns and parity or framing errors counted since the last look.
    virtual void CountLineErrors() {}

    // Remembers why the line failed, for standard error, and returns the failure to throw.
    Failure Fail(int code, const std::string& reason);
    int fd() const { return fd_; }
    bool overrun_ = false;
    bool lineError_ = false;

  private:
    static constexpr size_t kMostQueued = 16384;

    size_t Queued() const;
    void Fill();
    void GoneAway(int error);

    int fd_ = -1;
    bool gone_ = false;
    bool goneReported_ = false;
    uint8_t lineControl_ = 0;
    std::array<uint8_t, kReceiveBufferSize> received_{};
    int receivedCount_ = 0;
    std::string toSend_;
    size_t queueLimit_ = kMostQueued;
    std::string diagnostic_;
};

}  // namespace nattern::serial
