#include "ledger/frame/messages.h"

#include <string>

#include "ledger/frame/text_helpers.h"

namespace ledger {

void PrintAt(Ledger& ledger, int row, int column, std::string_view text, int foreground,
             int background) {
    ledger.con.Locate(row, column);
    ledger.con.SetColour(foreground, background);
    ledger.con.Write(text);
    ledger.con.SetColour(7, 0);
}

void MessageLine(Ledger& ledger, std::string_view text) {
    long long column = RoundHalfAway(40 - static_cast<double>(text.size()) / 2);
    ledger.con.Locate(24, static_cast<int>(std::max(1LL, column)));
    ledger.con.Write(text);
}

void ErrorMessage(Ledger& ledger, std::string_view text) {
    ClockText(ledger);
    int background = (ledger.con.screen().attribute() >> 4) & 0x07;
    ledger.con.SetColour(31, background);
    MessageLine(ledger, std::string("ERROR! - ") + std::string(text));
    ledger.con.Beep();
    ledger.con.SetColour(7, 0);
    Pause(ledger);
    MessageLine(ledger, kBlankLine);
    ClockText(ledger);
}

void Pause(Ledger& ledger) {
    // Until the seconds of the clock have moved on by three: two to three seconds.
    console::Millis now = ledger.con.Now();
    ledger.con.SleepUntil(now - now % 1000 + 3000);
}

void ClockText(Ledger& ledger) {
    console::LocalTime now = ledger.con.LocalNow();
    if (now.minute != ledger.clockMinute) {
        ledger.clockMinute = now.minute;
        ledger.clockText = ClockTextFor(now.hour, now.minute);
    }
    int row = ledger.con.Row();
    int column = ledger.con.Column();
    PrintAt(ledger, 2, 2, ledger.clockText, 0, 7);
    ledger.con.Locate(row, column);
}

void StatusIndicators(Ledger& ledger) {
    int row = ledger.con.Row();
    int column = ledger.con.Column();
    uint8_t attribute = ledger.con.screen().attribute();
    uint8_t shift = ledger.con.ShiftState();
    PrintAt(ledger, 23, 39, shift & console::kCapsLockBit ? "Caps" : "    ", 0, 7);
    PrintAt(ledger, 23, 48, shift & console::kNumLockBit ? "Nums" : "    ", 0, 7);
    ledger.con.screen().SetAttribute(attribute);
    ledger.con.Locate(row, column);
}

}  // namespace ledger
