#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "nattern/nattern_error.h"
#include "nattern/serial/open_text.h"
#include "nattern/serial/return_watch.h"
#include "nattern/serial/serial_line.h"

namespace nattern::serial {

// A line on a file descriptor: the receive buffer, the gathered output with its time-out, and a
// line that goes away and comes back. What differs between a serial device and a network line
// is below.
class DescriptorLine : public SerialLine {
  public:
    explicit DescriptorLine(LineOptions options) : options_(options) {}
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
    bool ToggleModemLine(ModemLine which) override;
    bool Lost() const override { return lost_; }
    LineEvent TakeEvent() override;
    int WaitDescriptor() const override;
    std::string Diagnostic() const override { return diagnostic_.empty() ? note_ : diagnostic_; }

  protected:
    // Opens the descriptor with the settings (non-blocking); throws Failure.
    virtual int Connect(const OpenSettings& settings) = 0;
    // Gives the descriptor up, with whatever the device had before it was opened.
    virtual void Disconnect(int fd);
    // Starts or ends the break state; throws Failure.
    virtual void SetBreak(bool on) = 0;
    // Switches a modem line; throws Failure where the line cannot.
    virtual void SetModemLine(ModemLine which, bool on) = 0;
    // Looks for overruns and parity or framing errors counted since the last look.
    virtual void CountLineErrors() {}
    // Turns the bytes read from the descriptor into the line's bytes, in place; how many.
    virtual int Decode(uint8_t* /*bytes*/, int count) { return count; }
    // Turns the line's bytes into what the descriptor is to take.
    virtual void Encode(std::string_view bytes, std::string& out) { out.append(bytes); }
    // Whether a line that went away can come back at its name; where it is put back (its
    // directory is watched), and how long until the next try.
    virtual bool CanComeBack() const { return true; }
    virtual std::string ReturnDirectory() const { return {}; }
    virtual int RetryDelayMs(int tries) const = 0;

    // Remembers why the line failed, for standard error, and returns the failure to throw.
    Failure Fail(int code, const std::string& reason);
    // Something about the line for standard error that is no failure (a setting it kept).
    void Note(const std::string& note) { note_ = note; }
    // Bytes for the descriptor as they are, ahead of all else gathered.
    void SendFirst(std::string_view raw) { toSend_.insert(0, raw); }
    void SendRaw(std::string_view raw) { toSend_.append(raw); }
    const LineOptions& options() const { return options_; }
    bool ModemLineOn(ModemLine which) const { return which == ModemLine::kDtr ? dtr_ : rts_; }
    int fd() const { return fd_; }
    // A connect made to bring a lost line back, which should not hold the terminal up long.
    bool Reconnecting() const { return lost_; }
    bool overrun_ = false;
    bool lineError_ = false;

  private:
    static constexpr size_t kMostQueued = 16384;

    bool IsOpen() const { return fd_ >= 0 || lost_; }
    size_t Queued() const;
    void Fill();
    void GoneAway(int cause);
    void TryReturn();

    LineOptions options_;
    std::optional<OpenSettings> settings_;
    int fd_ = -1;
    bool gone_ = false;
    bool goneReported_ = false;
    bool lost_ = false;
    int tries_ = 0;
    ReturnWatch watch_;
    std::deque<LineEvent> events_;
    bool dtr_ = true;
    bool rts_ = true;
    uint8_t lineControl_ = 0;
    // The bytes received and not yet taken: receivedCount_ of them from receivedStart_.
    std::array<uint8_t, kReceiveBufferSize> received_{};
    int receivedStart_ = 0;
    int receivedCount_ = 0;
    std::string toSend_;
    size_t queueLimit_ = kMostQueued;
    std::string diagnostic_;
    std::string note_;
};

}  // namespace nattern::serial
