/*
 * Turns the line settings into text and typed entries back into settings. The table kParameterRows
 * ties this together: each row holds the texts for one setting, a function that shows its value
 * and one that checks and stores an entry. A store function changes the field only when it accepts
 * the entry and returns false otherwise, so a refused entry leaves the old value standing. Parity,
 * duplex and debug go through small letter tables read in both directions.
 */
#include "nattern/line_settings.h"

#include <initializer_list>
#include <utility>

namespace nattern {

// Lowers codes above 'Z' by 32, so 'e', 101, becomes 'E', 69. Other characters above 'Z' change as
// well, but only small letters come out as capital ones, so the lookups in KindIn stay exact.
char Capital(char c) {
    auto code = static_cast<uint8_t>(c);
    return code > 'Z' ? static_cast<char>(code - 32) : c;
}

namespace {

template <typename Kind>
using Letters = std::initializer_list<std::pair<char, Kind>>;

// A new kind needs a row here, or LetterIn writes it as '?' and no letter selects it. The letters
// must be capitals, since KindIn compares them with the entry made capital.
const Letters<ParityKind> kParityLetters = {
    {'E', ParityKind::kEven}, {'O', ParityKind::kOdd}, {'N', ParityKind::kNone}};
const Letters<DuplexKind> kDuplexLetters = {{'F', DuplexKind::kFull}, {'H', DuplexKind::kHalf}};
const Letters<DebugKind> kDebugLetters = {{'Y', DebugKind::kOn}, {'N', DebugKind::kOff}};

template <typename Kind>
char LetterIn(const Letters<Kind>& letters, Kind kind) {
    for (const auto& [letter, named] : letters) {
        if (named == kind) {
            return letter;
        }
    }
    return '?';
}

template <typename Kind>
std::optional<Kind> KindIn(const Letters<Kind>& letters, char letter) {
    for (const auto& [named, kind] : letters) {
        if (named == Capital(letter)) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace

char LetterOf(ParityKind parity) {
    return LetterIn(kParityLetters, parity);
}
char LetterOf(DuplexKind duplex) {
    return LetterIn(kDuplexLetters, duplex);
}
char LetterOf(DebugKind debug) {
    return LetterIn(kDebugLetters, debug);
}
std::optional<ParityKind> ParityOfLetter(char letter) {
    return KindIn(kParityLetters, letter);
}
std::optional<DuplexKind> DuplexOfLetter(char letter) {
    return KindIn(kDuplexLetters, letter);
}
std::optional<DebugKind> DebugOfLetter(char letter) {
    return KindIn(kDebugLetters, letter);
}

// With 1200 baud, even parity, 7 data bits and 1 stop bit this gives COM1:1200,E,7,1.
std::string OpenText(const LineSettings& s) {
    return "COM1:" + std::to_string(s.Baud) + "," + LetterOf(s.Parity) + "," +
           std::to_string(s.DataBits) + "," + std::to_string(s.StopBits);
}

std::string DisplayForm(uint8_t code, bool isXon) {
    // Tested before the control codes, which would show 27 as ^[. Code 3 gives 3 + 64 = 67, so ^C,
    // and 65 gives /A/.
    if (code == 27) {
        return "ESC";
    }
    if (code == 0 && isXon) {
        return "@ <disabled>";
    }
    if (code <= 30) {
        return std::string("^") + static_cast<char>(code + 64);
    }
    return std::string("/") + static_cast<char>(code) + "/";
}

namespace {

// Anything but a digit counts as 0, which StoreDigit refuses because both its callers start at 1.
int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The setting of the entry's first character taken as a capital, when it names one.
template <typename Kind>
bool StoreLetter(Kind& field, const std::string& entry,
                 std::optional<Kind> (*ofLetter)(char letter)) {
    std::optional<Kind> kind = entry.empty() ? std::nullopt : ofLetter(entry[0]);
    if (kind) {
        field = *kind;
    }
    return kind.has_value();
}

// The entry's first character as a digit from `lowest` to `highest`.
bool StoreDigit(int& field, const std::string& entry, int lowest, int highest) {
    int value = entry.empty() ? 0 : DigitValue(entry[0]);
    if (value < lowest || value > highest) {
        return false;
    }
    field = value;
    return true;
}

bool StoreBaud(LineSettings& s, const std::string& entry, int extraBaud) {
    // The whole entry must match, so stoi only meets numbers known to be good. An extraBaud of 0
    // stands for none; without the test for it, the entry 0 would match and be stored.
    if (entry != "300" && entry != "1200" &&
        (extraBaud == 0 || entry != std::to_string(extraBaud))) {
        return false;
    }
    s.Baud = std::stoi(entry);
    return true;
}

bool StoreBreakChar(LineSettings& s, const std::string& entry, int) {
    // An empty entry becomes 0 and is refused by the same test as a printing character. Carriage
    // return, 13, lies within the range and needs its own test.
    auto code = entry.empty() ? 0 : static_cast<uint8_t>(entry[0]);
    if (code < 1 || code > 30 || code == 13) {
        return false;
    }
    s.BreakChar = code;
    return true;
}

// Any first character; "@" disables XON.
bool StoreXonChar(LineSettings& s, const std::string& entry, int) {
    if (entry.empty()) {
        return false;
    }
    // Zero is the mark for disabled that DisplayForm looks for, so the character @ itself cannot
    // be chosen.
    s.XonChar = entry[0] == '@' ? 0 : static_cast<uint8_t>(entry[0]);
    return true;
}

std::string Letter(char letter) {
    return std::string(1, letter);
}

}  // namespace

// The store functions share one signature, so the extra baud rate is passed to each of them though
// StoreBaud alone uses it.
const std::array<ParameterRow, kSettingsCount> kParameterRows = {{
    {"Baud_______[", "300, 1200", 50, true,
     [](const LineSettings& s) { return std::to_string(s.Baud); }, StoreBaud,
     "*** Only 1200 or 300 baud permitted -- re-enter ***", false},
    {"Parity_____[", "E, O, N", 50, false,
     [](const LineSettings& s) { return Letter(LetterOf(s.Parity)); },
     [](LineSettings& s, const std::string& entry, int) {
         return StoreLetter(s.Parity, entry, ParityOfLetter);
     },
     "*** Only Even, Odd, or No parity -- re-enter ***", false},
    {"Data bits__[", "4, 5, 6, 7, or 8", 50, false,
     [](const LineSettings& s) { return std::to_string(s.DataBits); },
     [](LineSettings& s, const std::string& entry, int) {
         return StoreDigit(s.DataBits, entry, 1, 8);
     },
     "*** Only 0 through 8 data-bits -- re-enter ***", false},
    {"Stop bits__[", "1 or 2", 50, false,
     [](const LineSettings& s) { return std::to_string(s.StopBits); },
     [](LineSettings& s, const std::string& entry, int) {
         return StoreDigit(s.StopBits, entry, 1, 2);
     },
     "*** Only 1 or 2 stop-bits -- re-enter ***", false},
    {"F/H duplex_[", "F or H", 50, false,
     [](const LineSettings& s) { return Letter(LetterOf(s.Duplex)); },
     [](LineSettings& s, const std::string& entry, int) {
         return StoreLetter(s.Duplex, entry, DuplexOfLetter);
     },
     "", false},
    {"Debug______[", "Y or N", 50, false,
     [](const LineSettings& s) { return Letter(LetterOf(s.DebugMode)); },
     [](LineSettings& s, const std::string& entry, int) {
         return StoreLetter(s.DebugMode, entry, DebugOfLetter);
     },
     "*** Only Yes or No -- re-enter ***", true},
    {"Break char_[", "^A thru ESC, except ^M", 50, false,
     [](const LineSettings& s) { return DisplayForm(s.BreakChar, false); }, StoreBreakChar,
     "*** Cannot be CR or printing char. -- re-enter ***", true},
    {"XON char.__[", "Any char. except <CR>: (<@> disables)", 40, false,
     [](const LineSettings& s) { return DisplayForm(s.XonChar, true); }, StoreXonChar,
     "*** Cannot be a <CR> -- re-enter ***", true},
}};

std::string RangeText(const ParameterRow& row, int extraBaud) {
    std::string range = row.range;
    // Treats 0 as no extra rate, as StoreBaud does, so the range shown and the rates accepted
    // agree: with 2400 the text becomes 300, 1200, 2400.
    if (row.takesExtraBaud && extraBaud != 0) {
        range += ", " + std::to_string(extraBaud);
    }
    return range;
}

}  // namespace nattern
