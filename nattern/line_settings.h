#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nattern {

inline constexpr uint8_t kXoffChar = 19;
inline constexpr int kSettingsCount = 8;

enum class ParityKind { kEven, kOdd, kNone };
// Full: the remote echoes what is typed; half: the terminal echoes it.
enum class DuplexKind { kFull, kHalf };
// On: control characters show in caret form.
enum class DebugKind { kOn, kOff };

// Each setting's letter on the screens and in the open text, and the setting of a letter taken
// as a capital.
char LetterOf(ParityKind parity);
char LetterOf(DuplexKind duplex);
char LetterOf(DebugKind debug);
std::optional<ParityKind> ParityOfLetter(char letter);
std::optional<DuplexKind> DuplexOfLetter(char letter);
std::optional<DebugKind> DebugOfLetter(char letter);

// The eight line parameters kept for the run.
struct LineSettings {
    int Baud = 300;
    ParityKind Parity = ParityKind::kEven;
    int DataBits = 7;
    int StopBits = 1;
    DuplexKind Duplex = DuplexKind::kHalf;
    DebugKind DebugMode = DebugKind::kOff;
    uint8_t BreakChar = 27;
    uint8_t XonChar = 17;  // 0: disabled
};

// The run's defaults, and a speed beyond 300 and 1200 that the start-up option allowed (0 when
// there is none).
struct RunDefaults {
    LineSettings settings;
    int extraBaud = 0;
};

// "COM1:" and the four values that go into the opening of the line.
std::string OpenText(const LineSettings& settings);

// How the break and XON characters are shown on the parameter screens.
std::string DisplayForm(uint8_t code, bool isXon);

// The label, the value as shown and the description's range text of each parameter, in order.
struct SettingRow {
    std::string label;
    std::string value;
    std::string range;
};
SettingRow SettingRowOf(const LineSettings& settings, int index, int extraBaud);

// The row of each parameter on the parameter list.
inline constexpr int kFirstSettingRow = 4;
inline constexpr int kDuplexIndex = 4;
inline constexpr int kXonIndex = 7;

// Checks an entry for a parameter (not the XON character, whose entry has its own flow) and
// stores it; false when the entry is refused.
bool StoreEntry(LineSettings& settings, int index, const std::string& entry, int extraBaud);

// The message for a refused entry, and whether its line is ended after it.
struct EntryError {
    std::string message;
    bool endsLine;
};
EntryError EntryErrorOf(int index);

// A letter taken as a capital: codes above that of "Z" lose 32.
char Capital(char c);

}  // namespace nattern
