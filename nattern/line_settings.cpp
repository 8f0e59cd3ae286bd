#include "nattern/line_settings.h"

#include <initializer_list>
#include <utility>

namespace nattern {

char Capital(char c) {
    auto code = static_cast<uint8_t>(c);
    return code > 'Z' ? static_cast<char>(code - 32) : c;
}

namespace {

template <typename Kind>
using Letters = std::initializer_list<std::pair<char, Kind>>;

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

std::string OpenText(const LineSettings& s) {
    return "COM1:" + std::to_string(s.Baud) + "," + LetterOf(s.Parity) + "," +
           std::to_string(s.DataBits) + "," + std::to_string(s.StopBits);
}

std::string DisplayForm(uint8_t code, bool isXon) {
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

SettingRow SettingRowOf(const LineSettings& s, int index, int extraBaud) {
    switch (index) {
        case 0:
            return {"Baud_______[", std::to_string(s.Baud),
                    extraBaud == 0 ? "300, 1200" : "300, 1200, " + std::to_string(extraBaud)};
        case 1:
            return {"Parity_____[", std::string(1, LetterOf(s.Parity)), "E, O, N"};
        case 2:
            return {"Data bits__[", std::to_string(s.DataBits), "4, 5, 6, 7, or 8"};
        case 3:
            return {"Stop bits__[", std::to_string(s.StopBits), "1 or 2"};
        case 4:
            return {"F/H duplex_[", std::string(1, LetterOf(s.Duplex)), "F or H"};
        case 5:
            return {"Debug______[", std::string(1, LetterOf(s.DebugMode)), "Y or N"};
        case 6:
            return {"Break char_[", DisplayForm(s.BreakChar, false), "^A thru ESC, except ^M"};
        default:
            return {"XON char.__[", DisplayForm(s.XonChar, true),
                    "Any char. except <CR>: (<@> disables)"};
    }
}

namespace {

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

int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

bool StoreEntry(LineSettings& s, int index, const std::string& entry, int extraBaud) {
    switch (index) {
        case 0:
            if (entry != "300" && entry != "1200" &&
                (extraBaud == 0 || entry != std::to_string(extraBaud))) {
                return false;
            }
            s.Baud = std::stoi(entry);
            return true;
        case 1:
            return StoreLetter(s.Parity, entry, ParityOfLetter);
        case 2:
            if (entry.empty() || DigitValue(entry[0]) < 1 || DigitValue(entry[0]) > 8) {
                return false;
            }
            s.DataBits = DigitValue(entry[0]);
            return true;
        case 3:
            if (entry.empty() || (entry[0] != '1' && entry[0] != '2')) {
                return false;
            }
            s.StopBits = DigitValue(entry[0]);
            return true;
        case 4:
            return StoreLetter(s.Duplex, entry, DuplexOfLetter);
        case 5:
            return StoreLetter(s.DebugMode, entry, DebugOfLetter);
        case 6: {
            auto code = entry.empty() ? 0 : static_cast<uint8_t>(entry[0]);
            if (code < 1 || code > 30 || code == 13) {
                return false;
            }
            s.BreakChar = code;
            return true;
        }
        default:
            return false;
    }
}

EntryError EntryErrorOf(int index) {
    static const EntryError kErrors[] = {
        {"*** Only 1200 or 300 baud permitted -- re-enter ***", false},
        {"*** Only Even, Odd, or No parity -- re-enter ***", false},
        {"*** Only 0 through 8 data-bits -- re-enter ***", false},
        {"*** Only 1 or 2 stop-bits -- re-enter ***", false},
        {"", false},  // the duplex row has its own message
        {"*** Only Yes or No -- re-enter ***", true},
        {"*** Cannot be CR or printing char. -- re-enter ***", true},
        {"*** Cannot be a <CR> -- re-enter ***", true},
    };
    return kErrors[index];
}

}  // namespace nattern
