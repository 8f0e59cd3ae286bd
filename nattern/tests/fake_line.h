#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "nattern/serial/serial_line.h"

namespace nattern::testing {

// A line in memory: what the program sends is kept, what the remote sends waits in `incoming`,
// and failures can be set up that a pseudo-terminal cannot show.
class FakeLine : public serial::SerialLine {
  public:
    struct ControlWrite {
        console::Millis time;
        uint8_t value;
    };

    bool present = true;
    std::optional<int> openFailure;
    std::optional<int> nextTakeFailure;
    std::vector<std::string> opens;
    int closes = 0;
    std::string sent;
    std::string incoming;
    std::vector<int> takes;
    std::vector<size_t> sends;
    size_t room = 4096;
    std::vector<ControlWrite> controlWrites;
    // Switches of the modem lines, or the code of the failure when they cannot be switched.
    std::vector<std::pair<serial::ModemLine, bool>> modemSwitches;
    std::optional<int> modemFailure;
    bool lost = false;
    std::vector<serial::LineEvent> events;
    std::function<console::Millis()> clock = [] { return console::Millis{0}; };

    bool AdapterPresent() override { return present; }
    void Open(const std::string& openText) override;
    void Close() override;
    void Send(std::string_view bytes) override;
    void Flush() override {}
    // Room for `room` bytes between two looks at what waits (a pass of the terminal), as a
    // slow line drains what it holds at its own pace.
    size_t Room() const override { return room > unflushed_ ? room - unflushed_ : 0; }
    int Waiting() override;
    std::string Take(int count) override;
    uint8_t ReadLineControl() override { return lineControl_; }
    void WriteLineControl(uint8_t value) override;
    bool ToggleModemLine(serial::ModemLine which) override;
    bool Lost() const override { return lost; }
    serial::LineEvent TakeEvent() override;
    int WaitDescriptor() const override { return -1; }
    std::string Name() const override { return "test line"; }

  private:
    void RequireOpen() const;

    bool open_ = false;
    size_t unflushed_ = 0;  // sent since the last look at what waits
    uint8_t lineControl_ = 0x1A;
    bool dtr_ = true;
    bool rts_ = true;
};

}  // namespace nattern::testing
