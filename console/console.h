#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "console/console_device.h"
#include "console/printer.h"
#include "console/text_screen.h"
#include "console/video_adapter.h"

namespace console {

// The console operations both full-screen programs use: the text screen, the keyboard with its
// trapped keys, sound and the clock, all on one device.
class Console {
  public:
    explicit Console(ConsoleDevice& device) : device_(device) {}
    // The last screen reaches the device, so that it stays visible after the program ends.
    ~Console() { device_.Present(screen_); }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    TextScreen& screen() { return screen_; }
    const TextScreen& screen() const { return screen_; }

    void SetColour(int foreground, int background) { screen_.SetColour(foreground, background); }
    void Clear() { screen_.Clear(); }
    void Locate(int row, int column) { screen_.Locate(row, column); }
    int Row() const { return screen_.row(); }
    int Column() const { return screen_.column(); }
    void ShowCursor(bool visible) { screen_.SetCursorVisible(visible); }
    // Text in code page 437 at the cursor; the bell code rings.
    void Write(std::string_view text);
    void WriteLine(std::string_view text);
    // Writes blanks up to the column, on a new line when the cursor is already past it.
    void TabTo(int column);
    // The BIOS equipment byte: a terminal without colours is a monochrome adapter.
    uint8_t EquipmentByte() {
        return device_.Monochrome() ? kMonochromeVideoMode : kColourVideoMode;
    }
    // Direct cell access by segment and offset. The text memory answers at the segment of the
    // adapter only; at any other address a read finds 0xFF and a write is lost.
    uint8_t PeekByte(uint16_t segment, int offset);
    void PokeByte(uint16_t segment, int offset, uint8_t value);
    uint8_t ShiftState() { return device_.ShiftState(); }

    // A trapped key runs its handler inside the key reader and is not delivered.
    void TrapKey(uint8_t scan, std::function<void()> handler);
    void EnableTraps(bool enabled) { trapsEnabled_ = enabled; }

    std::optional<Key> ReadKey();
    std::optional<Key> WaitKeyUntil(Millis until);
    Key WaitKey();
    // Looks at the keyboard without waiting, for a loop that runs many passes a millisecond (a
    // report looking for its stop key after every line, the terminal while data flows). Such a
    // loop would spend its time drawing and asking the terminal, so the screen is shown from
    // here only every few milliseconds, and after a look that found nothing the keyboard is
    // asked again only once the clock has moved on or the program has waited: a key is still
    // seen within a millisecond, and on a clock that moves only while the program waits, at
    // the first look.
    std::optional<Key> PollKey();
    // Blocks until a key or the descriptor (unless -1) has something, or `until` passes; tones
    // go on meanwhile.
    void WaitForInput(int descriptor, std::optional<Millis> until = std::nullopt);
    void DiscardKeys() { device_.DiscardKeys(); }
    // The printer's wait while a report prints: until a descriptor is ready or the time-out
    // passes, acting on the signals that end the program at once; kStopped when Esc is pressed
    // meanwhile (other keys are taken and thrown away, as the stop key's look takes them).
    PrinterWait WaitOnPrinter(std::span<pollfd> descriptors, int timeoutMs);

    void Beep() { device_.Bell(); }
    // Starts at once, or when the tones before it have sounded.
    void Tone(int hertz, int ticks);

    Millis Now() { return device_.Now(); }
    LocalTime LocalNow() { return device_.ToLocal(device_.Now()); }
    void SleepUntil(Millis time);
    void SleepFor(Millis duration) { SleepUntil(Now() + duration); }

    // Shows the text memory on the device; waits do it themselves.
    void Present() { ShowScreen(); }
    // Work that must not be held back while the program waits: run before every wait for a
    // key, a descriptor, the printer or the clock (not inside itself).
    void BeforeEachWait(std::function<void()> task) { beforeWait_ = std::move(task); }

  private:
    struct PendingTone {
        int hertz;
        Millis duration;
    };

    uint16_t TextMemorySegment();
    std::optional<Key> NextKey(std::optional<Millis> until);
    // A trapped key's handler runs here; true when it did.
    bool RanTrap(const Key& key);
    void ShowScreen();
    void RunBeforeWait();
    std::optional<Millis> Earliest(std::optional<Millis> until) const;
    void StartDueTones();
    std::optional<Millis> NextToneStart() const;

    ConsoleDevice& device_;
    TextScreen screen_;
    std::array<std::function<void()>, 256> traps_{};
    bool trapsEnabled_ = false;
    std::deque<PendingTone> tones_;
    Millis toneEnd_ = 0;
    Millis shownAt_ = 0;
    std::optional<Millis> lookedInVainAt_;
    std::function<void()> beforeWait_;
    bool inBeforeWait_ = false;
};

}  // namespace console
