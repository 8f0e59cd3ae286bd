/*
 * Stands in for a serial line by moving bytes between plain members that a test fills and
 * inspects. Open, Close and the transfers record what was asked of them, and failures set by the
 * test are thrown as Failure.
 */
#include "nattern/tests/fake_line.h"

#include <algorithm>

#include "nattern/nattern_error.h"

namespace nattern::testing {

void FakeLine::RequireOpen() const {
    if (!open_) {
        throw Failure{52, "not open"};
    }
}

void FakeLine::Open(const std::string& openText) {
    // Recorded before the refusal, so failed attempts count too. openFailure stays set and refuses
    // every Open until the test clears it.
    opens.push_back(openText);
    if (openFailure) {
        throw Failure{*openFailure, "refused"};
    }
    open_ = true;
}

void FakeLine::Close() {
    if (open_) {
        ++closes;
    }
    open_ = false;
}

void FakeLine::Send(std::string_view bytes) {
    RequireOpen();
    sent.append(bytes);
    sends.push_back(bytes.size());
    unflushed_ += bytes.size();
}

int FakeLine::Waiting() {
    RequireOpen();
    // With room for 4,096 bytes and 4,000 sent, Room gives 96 until this look restores it all.
    unflushed_ = 0;
    return std::min(static_cast<int>(incoming.size()), serial::kMostReported);
}

std::string FakeLine::Take(int count) {
    RequireOpen();
    if (nextTakeFailure) {
        int code = *nextTakeFailure;
        // Cleared before the throw, so it fails one Take only; the waiting bytes stay for the
        // next.
        nextTakeFailure.reset();
        throw Failure{code, "line trouble"};
    }
    takes.push_back(count);
    std::string block = incoming.substr(0, static_cast<size_t>(count));
    incoming.erase(0, static_cast<size_t>(count));
    return block;
}

void FakeLine::WriteLineControl(uint8_t value) {
    controlWrites.push_back({clock(), value});
    lineControl_ = value;
}

bool FakeLine::ToggleModemLine(serial::ModemLine which) {
    RequireOpen();
    if (modemFailure) {
        throw Failure{*modemFailure, "no modem lines"};
    }
    // A reference, so the switch below changes the member itself. Both lines start on, and a first
    // toggle turns one off.
    bool& on = which == serial::ModemLine::kDtr ? dtr_ : rts_;
    on = !on;
    modemSwitches.emplace_back(which, on);
    return on;
}

serial::LineEvent FakeLine::TakeEvent() {
    if (events.empty()) {
        return serial::LineEvent::kNone;
    }
    serial::LineEvent event = events.front();
    events.erase(events.begin());
    return event;
}

}  // namespace nattern::testing
