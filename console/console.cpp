#include "console/console.h"

#include <algorithm>

namespace console {

void Console::Write(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<uint8_t>(c);
        if (byte == 7) {
            device_.Bell();
        } else {
            screen_.Put(byte);
        }
    }
}

void Console::WriteLine(std::string_view text) {
    Write(text);
    screen_.NewLine();
}

void Console::TabTo(int column) {
    if (screen_.column() > column) {
        screen_.NewLine();
    }
    while (screen_.column() < column) {
        screen_.Put(' ');
    }
}

namespace {

// About a hundred frames a second is as fast as anybody reads.
constexpr Millis kFrame = 10;

bool InTextMemory(int offset) {
    return offset >= 0 && offset < TextScreen::kBytes;
}

}  // namespace

uint8_t Console::PeekByte(uint16_t segment, int offset) {
    if (segment != TextMemorySegment() || !InTextMemory(offset)) {
        return 0xFF;
    }
    return screen_.PeekByte(offset);
}

void Console::PokeByte(uint16_t segment, int offset, uint8_t value) {
    if (segment == TextMemorySegment() && InTextMemory(offset)) {
        screen_.PokeByte(offset, value);
    }
}

uint16_t Console::TextMemorySegment() {
    return IsMonochromeAdapter(EquipmentByte()) ? kMonochromeSegment : kColourSegment;
}

void Console::TrapKey(uint8_t scan, std::function<void()> handler) {
    traps_[scan] = std::move(handler);
}

std::optional<Key> Console::ReadKey() {
    return NextKey(device_.Now());
}

std::optional<Key> Console::WaitKeyUntil(Millis until) {
    return NextKey(until);
}

Key Console::WaitKey() {
    return *NextKey(std::nullopt);
}

std::optional<Key> Console::NextKey(std::optional<Millis> until) {
    for (;;) {
        RunBeforeWait();
        StartDueTones();
        ShowScreen();
        std::optional<Key> key = device_.WaitKey(Earliest(until));
        if (key && RanTrap(*key)) {
            continue;
        }
        if (key || (until && device_.Now() >= *until)) {
            return key;
        }
    }
}

std::optional<Key> Console::PollKey() {
    Millis now = device_.Now();
    if (lookedInVainAt_ == now) {
        return std::nullopt;
    }
    StartDueTones();
    // The key first: what it makes the program do should not wait for a frame to be drawn.
    std::optional<Key> key = device_.WaitKey(now);
    if (now - shownAt_ >= kFrame) {
        ShowScreen();
    }
    lookedInVainAt_ = key ? std::nullopt : std::optional<Millis>(now);
    if (key && RanTrap(*key)) {
        return std::nullopt;
    }
    return key;
}

void Console::WaitForInput(int descriptor, std::optional<Millis> until) {
    for (;;) {
        RunBeforeWait();
        StartDueTones();
        // A line that streams leaves the program idle between its bytes many times a frame: a
        // frame shown a moment ago waits until the next is due, unless something comes first.
        if (Millis due = shownAt_ + kFrame; device_.Now() < due) {
            if (device_.WaitInput(descriptor, Earliest(until ? std::min(*until, due) : due))) {
                lookedInVainAt_.reset();
                return;
            }
            if (until && device_.Now() >= *until) {
                return;
            }
            continue;
        }
        ShowScreen();
        if (device_.WaitInput(descriptor, Earliest(until))) {
            // Something came in: the next look at the keyboard must ask.
            lookedInVainAt_.reset();
            return;
        }
        if (until && device_.Now() >= *until) {
            return;
        }
    }
}

PrinterWait Console::WaitOnPrinter(std::span<pollfd> descriptors, int timeoutMs) {
    Millis until = device_.Now() + timeoutMs;
    RunBeforeWait();
    // What the report has shown (its stop hint) is on the screen while the printer is waited for.
    ShowScreen();
    for (;;) {
        bool ready = device_.WaitReady(descriptors, until);
        while (std::optional<Key> key = device_.WaitKey(device_.Now())) {
            if (*key == Key::Char(kEsc)) {
                return PrinterWait::kStopped;
            }
        }
        lookedInVainAt_.reset();
        if (ready) {
            return PrinterWait::kReady;
        }
        if (device_.Now() >= until) {
            return PrinterWait::kTimedOut;
        }
    }
}

bool Console::RanTrap(const Key& key) {
    if (!key.IsExtended() || !trapsEnabled_ || !traps_[key.scan]) {
        return false;
    }
    traps_[key.scan]();
    return true;
}

void Console::RunBeforeWait() {
    if (!beforeWait_ || inBeforeWait_) {
        return;
    }
    inBeforeWait_ = true;
    beforeWait_();
    inBeforeWait_ = false;
}

void Console::ShowScreen() {
    device_.Present(screen_);
    shownAt_ = device_.Now();
}

// The deadline of a wait: `until` or the start of the next queued tone, whichever comes first.
std::optional<Millis> Console::Earliest(std::optional<Millis> until) const {
    if (std::optional<Millis> toneStart = NextToneStart()) {
        return until ? std::min(*until, *toneStart) : *toneStart;
    }
    return until;
}

void Console::Tone(int hertz, int ticks) {
    // 18.2 clock ticks a second.
    Millis duration = static_cast<Millis>(ticks * 1000 / 18.2 + 0.5);
    tones_.push_back({hertz, duration});
    StartDueTones();
}

void Console::StartDueTones() {
    Millis now = device_.Now();
    while (!tones_.empty() && now >= toneEnd_) {
        PendingTone tone = tones_.front();
        tones_.pop_front();
        device_.StartTone(tone.hertz, tone.duration);
        toneEnd_ = now + tone.duration;
    }
}

std::optional<Millis> Console::NextToneStart() const {
    if (tones_.empty()) {
        return std::nullopt;
    }
    return toneEnd_;
}

void Console::SleepUntil(Millis time) {
    for (;;) {
        RunBeforeWait();
        StartDueTones();
        ShowScreen();
        if (device_.Now() >= time) {
            return;
        }
        device_.SleepUntil(*Earliest(time));
    }
}

}  // namespace console
