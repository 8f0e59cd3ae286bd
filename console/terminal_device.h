#pragma once

#include <deque>
#include <optional>

#include "console/console_device.h"

namespace console {

// Raised in a wait when the program is told to end (SIGTERM, SIGHUP, SIGINT). The owner of the
// terminal device restores the terminal and ends; not a std::exception, so that program error
// handlers do not take it for one of theirs.
struct Interrupted {
    int signal;
};

// The real terminal through ncursesw. The terminal is restored when the device goes away,
// with the last screen left visible on it.
class TerminalDevice : public ConsoleDevice {
  public:
    TerminalDevice();
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void Present(const TextScreen& screen) override;
    std::optional<Key> WaitKey(std::optional<Millis> until) override;
    bool WaitInput(int descriptor, std::optional<Millis> until) override;
    bool WaitReady(std::span<pollfd> descriptors, std::optional<Millis> until) override;
    void DiscardKeys() override;
    Millis Now() override;
    LocalTime ToLocal(Millis time) override;
    void SleepUntil(Millis time) override;
    void Bell() override;
    void StartTone(int hertz, Millis duration) override;
    uint8_t ShiftState() override;
    bool Monochrome() override { return !colour_; }
    void LendTerminal(const std::function<void()>& run) override;

  private:
    void DrainInput();
    // Blocks until the terminal, the signal pipe or the descriptor (unless -1) has something,
    // or the deadline passes; true when the descriptor has.
    bool Block(int descriptor, std::optional<Millis> until);
    // Blocks as Block does, on the descriptors and their events; true when one of them is ready.
    bool BlockOn(std::span<pollfd> descriptors, std::optional<Millis> until);
    // A signal that ends the program is acted on at the next look at the keyboard, busy or not.
    void ThrowIfSignalled() const;
    bool LargeEnough() const;
    void ShowTooSmall();
    void DrawCell(int row, int column, uint8_t ch, uint8_t attribute);
    int PairFor(uint8_t attribute);
    void RepaintOnNormalScreen() const;

    std::deque<Key> keys_;
    TextScreen shown_;
    TextScreen last_;
    bool shownValid_ = false;
    bool resized_ = false;
    bool colour_ = false;
    bool sixteenColours_ = false;
    bool keyboardLights_ = true;
    bool pairReady_[256] = {};
};

}  // namespace console
