#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "nattern/terminal_type.h"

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
    TerminalType terminal = TerminalType::kTty;
};

// "COM1:" and the four values that go into the opening of the line.
std::string OpenText(const LineSettings& settings);

// How the break and XON characters are shown on the parameter screens.
std::string DisplayForm(uint8_t code, bool isXon);

// One parameter on the parameter list and the description: its label, the description's range
// text, its value as shown, the check and store of an entry, and the message for a refused one.
struct ParameterRow {
    const char* label;
    const char* range;
    // Where the description writes the range text.
    int rangeColumn;
    // The baud row's range and check take a speed that the start-up option allowed as well.
    bool takesExtraBaud;
    std::string (*shown)(const LineSettings& settings);
    // Stores a good entry; false when it is refused.
    bool (*store)(LineSettings& settings, const std::string& entry, int extraBaud);
    // Empty for the duplex row, whose refusal names the rejected letter.
    const char* refusal;
    bool refusalEndsLine;
};

// The rows in the order of the screens.
extern const std::array<ParameterRow, kSettingsCount> kParameterRows;
inline constexpr int kDuplexIndex = 4;
inline constexpr int kXonIndex = 7;
// The row of the first parameter on the parameter list.
inline constexpr int kFirstSettingRow = 4;

std::string RangeText(const ParameterRow& row, int extraBaud);

// A letter taken as a capital: codes above that of "Z" lose 32.
char Capital(char c);

}  // namespace nattern
