/*
 * Plays a script of keys, remote bytes and pauses against a virtual clock that stands still while
 * the program works. Advance does the waiting for WaitKey, WaitInput and DiscardKeys. Queued steps
 * are timed from anchor_, which is set to now_ whenever a key or remote bytes are taken.
 */
#include "console/headless_device.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace console {

HeadlessDevice::HeadlessDevice(LocalTime start) {
    SetLocalTime(start);
}

void HeadlessDevice::SetLocalTime(LocalTime t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // timegm here and gmtime_r in ToLocal both work in UTC, so the host's time zone does not shift
    // the scripted time.
    now_ = static_cast<Millis>(timegm(&tm)) * 1000 + t.hundredths * 10;
    anchor_ = now_;
}

LocalTime HeadlessDevice::ToLocal(Millis time) {
    std::time_t seconds = static_cast<std::time_t>(time / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return LocalTimeOf(tm, time);
}

HeadlessDevice& HeadlessDevice::Type(std::string_view text) {
    for (char c : text) {
        script_.emplace_back(Key::Char(static_cast<uint8_t>(c)));
    }
    return *this;
}

HeadlessDevice& HeadlessDevice::Press(Key key) {
    script_.emplace_back(key);
    return *this;
}

HeadlessDevice& HeadlessDevice::Pass(double seconds) {
    script_.emplace_back(Wait{static_cast<Millis>(std::llround(seconds * 1000))});
    return *this;
}

HeadlessDevice& HeadlessDevice::Remote(std::string_view bytes) {
    script_.emplace_back(RemoteBytes{std::string(bytes)});
    return *this;
}

// Leading pauses add up: with anchor_ at 1000, pauses of 500 and 200 before a key give 1700. The
// result lies before now_ when a sleep has passed it.
std::optional<Millis> HeadlessDevice::NextArrival() const {
    Millis arrival = anchor_;
    for (const Step& step : script_) {
        if (const Wait* wait = std::get_if<Wait>(&step)) {
            arrival += wait->duration;
        } else {
            return arrival;
        }
    }
    return std::nullopt;
}

// Needs a key or remote bytes in the script, or front() would be called on an empty one; Advance
// has made sure of that through NextArrival.
void HeadlessDevice::DropWaits() {
    while (std::holds_alternative<Wait>(script_.front())) {
        script_.pop_front();
    }
}

Millis HeadlessDevice::ScriptEnd() const {
    Millis end = anchor_;
    for (const Step& step : script_) {
        if (const Wait* wait = std::get_if<Wait>(&step)) {
            end += wait->duration;
        }
    }
    return end;
}

HeadlessDevice::Arrived HeadlessDevice::Advance(std::optional<Millis> until, bool toKey) {
    for (;;) {
        std::optional<Millis> arrival = NextArrival();
        bool waits = !until || *until > now_;
        if (!arrival) {
            Millis end = ScriptEnd();
            // No step is left to end this wait, so it throws instead of hanging, even with a
            // deadline.
            if (waits && now_ >= end) {
                throw ScriptExhausted{};
            }
            if (waits) {
                now_ = until ? std::min(*until, end) : end;
            }
            return Arrived::kNothing;
        }
        if (*arrival > now_) {
            if (!waits) {
                return Arrived::kNothing;
            }
            if (until && *until < *arrival) {
                now_ = *until;
                return Arrived::kNothing;
            }
            now_ = *arrival;
        }
        DropWaits();
        RemoteBytes* remote = std::get_if<RemoteBytes>(&script_.front());
        if (!remote) {
            return Arrived::kKey;
        }
        // The step is gone before the callback runs, so a callback that waits on this device does
        // not meet it again.
        std::string bytes = std::move(remote->bytes);
        script_.pop_front();
        anchor_ = now_;
        if (onRemote) {
            onRemote(bytes);
        }
        if (!toKey) {
            return Arrived::kRemoteBytes;
        }
    }
}

std::optional<Key> HeadlessDevice::WaitKey(std::optional<Millis> until) {
    if (Advance(until, true) != Arrived::kKey) {
        return std::nullopt;
    }
    Key key = std::get<Key>(script_.front());
    script_.pop_front();
    // Later pauses count from the taking: a key due at 1000 but read at 3000, then a pause of
    // 2000, puts the next key at 5000.
    anchor_ = now_;
    return key;
}

bool HeadlessDevice::WaitInput(int descriptor, std::optional<Millis> until) {
    if (descriptor >= 0) {
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 0) > 0) {
            return true;
        }
    }
    // Remote bytes end the wait as soon as they are delivered, as a readable line would.
    return Advance(until, false) != Arrived::kNothing;
}

void HeadlessDevice::DiscardKeys() {
    // With now_ as the deadline the clock stays put and an exhausted script does not throw; remote
    // bytes already due are still delivered on the way.
    while (Advance(now_, true) == Arrived::kKey) {
        script_.pop_front();
        anchor_ = now_;
    }
}

void HeadlessDevice::SleepUntil(Millis time) {
    now_ = std::max(now_, time);
}

void HeadlessDevice::StartTone(int hertz, Millis duration) {
    tones_.push_back({hertz, now_, duration});
}

}  // namespace console
