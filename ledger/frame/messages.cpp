/*
 * Writes the program's messages, clock and lock-key indicators onto the console at fixed places.
 * PrintAt does the coloured writing and leaves the colour at 7,0, so code that needs another
 * colour afterwards must save it first. ErrorMessage combines the others: clock, centred text,
 * beep, pause and clearing.
 */
#include "ledger/frame/messages.h"

#include <string>

#include "ledger/frame/text_helpers.h"

namespace ledger {

void PrintAt(console::Console& con, int row, int column, std::string_view text, int foreground,
             int background) {
    con.Locate(row, column);
    con.SetColour(foreground, background);
    con.Write(text);
    con.SetColour(7, 0);
}

void MessageLine(console::Console& con, std::string_view text) {
    // An odd length falls on a half and rounds up: 3 characters give 38.5, so column 39. Texts too
    // long to centre start at column 1.
    long long column = RoundHalfAway(40 - static_cast<double>(text.size()) / 2);
    con.Locate(24, static_cast<int>(std::max(1LL, column)));
    con.Write(text);
}

void ErrorMessage(Ledger& ledger, std::string_view text) {
    ClockText(ledger.con, ledger.clock);
    int background = (ledger.con.screen().attribute() >> 4) & 0x07;
    // 31 is 15 for bright white plus 16 for blinking.
    ledger.con.SetColour(31, background);
    MessageLine(ledger.con, std::string("ERROR! - ") + std::string(text));
    ledger.con.Beep();
    ledger.con.SetColour(7, 0);
    Pause(ledger.con);
    // 79 blanks centre at 0.5, which rounds to column 1, so columns 1 to 79 are cleared.
    MessageLine(ledger.con, kBlankLine);
    ClockText(ledger.con, ledger.clock);
}

void EndPrintedReport(Ledger& ledger) {
    ledger.printer.EndReport();
    // The notice is taken after EndReport, so that it includes what ending the report brought up.
    if (std::string notice = ledger.printer.TakeNotice(); !notice.empty()) {
        ErrorMessage(ledger, notice);
    }
}

void Pause(console::Console& con) {
    // Until the seconds of the clock have moved on by three: two to three seconds.
    console::Millis now = con.Now();
    // At 58.4 seconds this waits until 61.0, which is 2.6 seconds.
    con.SleepUntil(now - now % 1000 + 3000);
}

void ClockText(console::Console& con, ClockMemory& clock) {
    console::LocalTime now = con.LocalNow();
    // Just the forming of the text is saved within a minute; it is drawn on every call, so it
    // returns after the screen was cleared.
    if (now.minute != clock.minute) {
        clock.minute = now.minute;
        clock.text = ClockTextFor(now.hour, now.minute);
    }
    int row = con.Row();
    int column = con.Column();
    PrintAt(con, 2, 2, clock.text, 0, 7);
    con.Locate(row, column);
}

void StatusIndicators(console::Console& con) {
    int row = con.Row();
    int column = con.Column();
    // Saved because PrintAt would leave 7,0 behind.
    uint8_t attribute = con.screen().attribute();
    uint8_t shift = con.ShiftState();
    PrintAt(con, 23, 39, shift & console::kCapsLockBit ? "Caps" : "    ", 0, 7);
    PrintAt(con, 23, 48, shift & console::kNumLockBit ? "Nums" : "    ", 0, 7);
    con.screen().SetAttribute(attribute);
    con.Locate(row, column);
}

}  // namespace ledger
