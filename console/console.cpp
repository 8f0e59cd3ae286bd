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
        StartDueTones();
        device_.Present(screen_);
        std::optional<Millis> deadline = until;
        if (auto toneStart = NextToneStart()) {
            deadline = deadline ? std::min(*deadline, *toneStart) : *toneStart;
        }
        std::optional<Key> key = device_.WaitKey(deadline);
        if (key) {
            if (key->IsExtended() && trapsEnabled_ && traps_[key->scan]) {
                traps_[key->scan]();
                continue;
            }
            return key;
        }
        if (until && device_.Now() >= *until) {
            return std::nullopt;
        }
    }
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
        StartDueTones();
        device_.Present(screen_);
        Millis now = device_.Now();
        if (now >= time) {
            return;
        }
        Millis wake = time;
        if (auto toneStart = NextToneStart()) {
            wake = std::min(wake, *toneStart);
        }
        device_.SleepUntil(wake);
    }
}

}  // namespace console
