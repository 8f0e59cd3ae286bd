#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nattern::serial {

// Bit 6 of the line control register holds the line in the break state.
inline constexpr uint8_t kBreakBit = 0x40;
// The receive buffer that the terminal relies on.
inline constexpr int kReceiveBufferSize = 1024;
// The most waiting bytes that the line reports at once.
inline constexpr int kMostReported = 255;

// How the line is used beside its open text: set at start-up for the run.
struct LineOptions {
    // Hardware flow control (RTS/CTS) on a device or a network server that takes settings.
    bool hardwareFlow = false;
    // A line that goes away is opened again as soon as it is back, instead of failing.
    bool reconnect = true;
};

// The modem lines that the user may switch.
enum class ModemLine { kDtr, kRts };

// What happened to the line since the last look, for a message in the terminal.
enum class LineEvent { kNone, kLost, kBack };

// The first serial line as the terminal uses it. Failures are thrown as nattern::Failure with
// the system's error number.
class SerialLine {
  public:
    virtual ~SerialLine() = default;

    // Whether the adapter is there at all, before anything is opened.
    virtual bool AdapterPresent() = 0;
    // Opens with an open text such as "COM1:300,E,7,1".
    virtual void Open(const std::string& openText) = 0;
    virtual void Close() = 0;

    // Bytes to send are gathered and go out at the latest with Flush.
    virtual void Send(std::string_view bytes) = 0;
    virtual void Flush() = 0;
    // How many bytes more may be sent now without the program waiting on a slow line.
    virtual size_t Room() const = 0;
    // The bytes waiting in the receive buffer, at most kMostReported.
    virtual int Waiting() = 0;
    virtual std::string Take(int count) = 0;

    virtual uint8_t ReadLineControl() = 0;
    virtual void WriteLineControl(uint8_t value) = 0;

    // Switches a modem line over; whether it is now on. Throws Failure where the line cannot.
    virtual bool ToggleModemLine(ModemLine which) = 0;

    // The line went away and waits to come back; bytes sent meanwhile are dropped.
    virtual bool Lost() const { return false; }
    virtual LineEvent TakeEvent() { return LineEvent::kNone; }

    // What a wait watches for received bytes; -1 when there is nothing to watch.
    virtual int WaitDescriptor() const = 0;
    // The device or address, as the COM1 setting names it.
    virtual std::string Name() const = 0;
    // Why the line could not be used, for a line on standard error after the screen closes.
    virtual std::string Diagnostic() const { return {}; }
};

}  // namespace nattern::serial
