#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console_device.h"

namespace console {

// Raised when the program waits for a key and the script has none left; what the program wrote
// so far stays on the screen for the test to read. Deliberately not a std::exception, so that no
// program handler takes it for one of its own errors.
struct ScriptExhausted {};

// A console for tests: keys come from a script, the clock is virtual and moves only while the
// program waits, and bells and tones are recorded.
class HeadlessDevice : public ConsoleDevice {
  public:
    struct ToneRecord {
        int hertz;
        Millis start;
        Millis duration;
    };

    // The virtual clock starts at this local time.
    explicit HeadlessDevice(LocalTime start = {2026, 12, 22, 9, 5, 0, 0});

    // Script: characters (CP437 bytes), extended keys, and pauses of the user.
    HeadlessDevice& Type(std::string_view text);
    HeadlessDevice& Press(Key key);
    HeadlessDevice& PressExtended(uint8_t scan) { return Press(Key::Extended(scan)); }
    // The user waits this long (after the key before it is taken) before the next key.
    HeadlessDevice& Pass(double seconds);
    // The remote end of a line sends these bytes at this point of the script; they reach the
    // program through `onRemote` when a wait comes to them.
    HeadlessDevice& Remote(std::string_view bytes);
    std::function<void(std::string_view)> onRemote;

    int bells() const { return bells_; }
    const std::vector<ToneRecord>& tones() const { return tones_; }
    void SetShiftState(uint8_t state) { shiftState_ = state; }
    void SetMonochrome(bool mono) { monochrome_ = mono; }
    void SetLocalTime(LocalTime time);

    // Called with the screen each time the program shows it (before every wait), so a test
    // can see what stood on the screen while the program paused.
    std::function<void(const TextScreen&)> onPresent;

    void Present(const TextScreen& screen) override {
        if (onPresent) {
            onPresent(screen);
        }
    }
    std::optional<Key> WaitKey(std::optional<Millis> until) override;
    bool WaitInput(int descriptor, std::optional<Millis> until) override;
    void DiscardKeys() override;
    Millis Now() override { return now_; }
    LocalTime ToLocal(Millis time) override;
    void SleepUntil(Millis time) override;
    void Bell() override { ++bells_; }
    void StartTone(int hertz, Millis duration) override;
    uint8_t ShiftState() override { return shiftState_; }
    bool Monochrome() override { return monochrome_; }

  private:
    struct Wait {
        Millis duration;
    };
    struct RemoteBytes {
        std::string bytes;
    };
    using Step = std::variant<Key, Wait, RemoteBytes>;

    // When the key or remote bytes at the front of the script arrive, or nothing when only
    // waits are left.
    std::optional<Millis> NextArrival() const;
    Millis ScriptEnd() const;
    enum class Arrived { kNothing, kKey, kRemoteBytes };
    // Moves the clock on to the next key, no later than `until`, delivering the remote bytes
    // that come first; without `toKey` it stops after delivering them.
    Arrived Advance(std::optional<Millis> until, bool toKey);
    // Passes by the waits before the next key or remote bytes, which have arrived.
    void DropWaits();

    std::deque<Step> script_;
    Millis now_ = 0;
    Millis anchor_ = 0;  // when the last key was taken
    int bells_ = 0;
    std::vector<ToneRecord> tones_;
    uint8_t shiftState_ = 0;
    bool monochrome_ = false;
};

}  // namespace console
