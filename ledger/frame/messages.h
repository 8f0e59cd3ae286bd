#pragma once

#include <string_view>

#include "ledger/frame/ledger_state.h"

namespace ledger {

// 79 blanks, to clear row 24 and other rows.
inline constexpr std::string_view kBlankLine =
    "                                                                               ";

// The text centred on row 24 in the colour in force; nothing else on the row is cleared.
void MessageLine(console::Console& con, std::string_view text);

// "ERROR! - " and the text blinking on row 24, a beep, a pause, then row 24 cleared.
void ErrorMessage(Ledger& ledger, std::string_view text);

// Ends the printer's report; what the printer has to say of it (a pager that could not show
// it) is shown as an ErrorMessage.
void EndPrintedReport(Ledger& ledger);

// Returns when the seconds of the clock have moved on by three.
void Pause(console::Console& con);

// The time at row 2, column 2 in reverse video when the minute has changed; the cursor and
// colour are put back.
void ClockText(console::Console& con, ClockMemory& clock);

// "Caps" and "Nums" on row 23 as the lock keys stand.
void StatusIndicators(console::Console& con);

// Prints text at a row and column in a colour, then returns to colour 7,0.
void PrintAt(console::Console& con, int row, int column, std::string_view text, int foreground = 7,
             int background = 0);

}  // namespace ledger
