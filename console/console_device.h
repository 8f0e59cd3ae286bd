#pragma once

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "console/clock.h"
#include "console/keys.h"
#include "console/text_screen.h"

namespace console {

// What a console needs of the machine: a place to show the text memory, keys, a clock to read
// and wait on, and sound. The terminal and the headless test console each provide one.
class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;

    virtual void Present(const TextScreen& screen) = 0;

    // The next key, waiting no later than `until` on this device's clock (forever without it).
    // Nothing when the time came first. A deadline that has passed reads without waiting.
    virtual std::optional<Key> WaitKey(std::optional<Millis> until) = 0;
    virtual void DiscardKeys() = 0;
    // Waits, taking no key, until a key can be read, the descriptor (unless -1) has something to
    // read, or `until` passes on this device's clock. False when the time came first.
    virtual bool WaitInput(int descriptor, std::optional<Millis> until) = 0;
    // Waits until one of the descriptors is ready for its events (their revents filled in), a key
    // can be read, or `until` passes on the real clock; a signal that ends the program ends the
    // wait as it ends every other. True when a descriptor is ready. A device without a keyboard
    // of its own only waits on the descriptors.
    virtual bool WaitReady(std::span<pollfd> descriptors, std::optional<Millis> until);

    virtual Millis Now() = 0;
    virtual LocalTime ToLocal(Millis time) = 0;
    virtual void SleepUntil(Millis time) = 0;

    virtual void Bell() = 0;
    virtual void StartTone(int hertz, Millis duration) = 0;

    // Caps Lock and Num Lock as the bits of the keyboard shift-state byte.
    virtual uint8_t ShiftState() = 0;
    // True when the display has no colours: it shows reverse video, bold and underline instead.
    virtual bool Monochrome() = 0;

    // Lends the whole terminal to `run`, a program of its own such as a pager, and takes it back
    // with the screen shown as it was. A console without a terminal just runs it.
    virtual void LendTerminal(const std::function<void()>& run) { run(); }
};

inline bool ConsoleDevice::WaitReady(std::span<pollfd> descriptors, std::optional<Millis> until) {
    int timeout = until ? static_cast<int>(std::max<Millis>(0, *until - Now())) : -1;
    return poll(descriptors.data(), descriptors.size(), timeout) > 0;
}

}  // namespace console
