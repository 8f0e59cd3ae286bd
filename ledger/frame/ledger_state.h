#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "ledger/data/company.h"

namespace ledger {

// The run's state: the console and printer, the open company, the period texts and the few
// flags the screens share.
struct Ledger {
    Ledger(console::Console& console, console::Printer& printerPort)
        : con(console), printer(printerPort) {}

    console::Console& con;
    console::Printer& printer;
    CompanyBooks books;

    std::string PeriodEndDate;            // the long date text, as on the main menu
    std::string periodEndDigits;          // MMDDYY, as typed
    std::string balanceSheetDateLine;     // "As At " + PeriodEndDate
    std::string incomeStatementDateLine;  // "For The Period Ended " + PeriodEndDate
    std::string periodLine;               // "Period Ended " + PeriodEndDate

    int menuChoice = 0;    // the main-menu choice that is running
    int clockMinute = -1;  // the minute of clockText; -1 forms it anew next time
    std::string clockText;
    // What standard error is told once the screen is closed, besides the run's outcome.
    std::vector<std::string> notes;
    // Where the text memory answers for direct cell access, chosen at start-up.
    uint16_t VideoSegment = console::kColourSegment;
};

}  // namespace ledger
