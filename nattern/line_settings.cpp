#include "nattern/line_settings.h"

namespace nattern {

char Capital(char c) {
    auto code = static_cast<uint8_t>(c);
    return code > 'Z' ? static_cast<char>(code - 32) : c;
}

std::string OpenText(const LineSettings& s) {
    return "COM1:" + s.Baud + "," + s.Parity + "," + s.DataBits + "," + s.StopBits;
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

SettingRow SettingRowOf(const LineSettings& s, int index, const std::string& extraBaud) {
    switch (index) {
        case 0:
            return {"Baud_______[", s.Baud,
                    extraBaud.empty() ? "300, 1200" : "300, 1200, " + extraBaud};
        case 1:
            return {"Parity_____[", s.Parity, "E, O, N"};
        case 2:
            return {"Data bits__[", s.DataBits, "4, 5, 6, 7, or 8"};
        case 3:
            return {"Stop bits__[", s.StopBits, "1 or 2"};
        case 4:
            return {"F/H duplex_[", s.Duplex, "F or H"};
        case 5:
            return {"Debug______[", s.DebugMode, "Y or N"};
        case 6:
            return {"Break char_[", DisplayForm(s.BreakChar, false), "^A thru ESC, except ^M"};
        default:
            return {"XON char.__[", DisplayForm(s.XonChar, true),
                    "Any char. except <CR>: (<@> disables)"};
    }
}

namespace {

// The first character of the entry as a capital, when it is one of `allowed`.
bool StoreCapital(std::string& field, const std::string& entry, std::string_view allowed) {
    if (entry.empty() || allowed.find(Capital(entry[0])) == std::string_view::npos) {
        return false;
    }
    field = std::string(1, Capital(entry[0]));
    return true;
}

int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

bool StoreEntry(LineSettings& s, int index, const std::string& entry,
                const std::string& extraBaud) {
    switch (index) {
        case 0:
            if (entry != "300" && entry != "1200" && (extraBaud.empty() || entry != extraBaud)) {
                return false;
            }
            s.Baud = entry;
            return true;
        case 1:
            return StoreCapital(s.Parity, entry, "EON");
        case 2:
            if (entry.empty() || DigitValue(entry[0]) < 1 || DigitValue(entry[0]) > 8) {
                return false;
            }
            s.DataBits = entry.substr(0, 1);
            return true;
        case 3:
            if (entry.empty() || (entry[0] != '1' && entry[0] != '2')) {
                return false;
            }
            s.StopBits = entry.substr(0, 1);
            return true;
        case 4:
            return StoreCapital(s.Duplex, entry, "FH");
        case 5:
            return StoreCapital(s.DebugMode, entry, "YN");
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
