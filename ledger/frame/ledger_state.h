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
    std::string PeriodEndDigits;          // MMDDYY, as typed
    std::string BalanceSheetDateLine;     // "As At " + PeriodEndDate
    std::string IncomeStatementDateLine;  // "For The Period Ended " + PeriodEndDate
    std::string PeriodLine;               // "Period Ended " + PeriodEndDate

    int menuChoice = 0;    // the main-menu choice that is running
    bool escFlag = false;  // set by the FieldEditor on Esc, tested by every caller
    int clockMinute = -1;  // the minute of clockText; -1 forms it anew next time
    std::string clockText;
    bool headerOnly = false;  // ScreenHeader stops after row 3
    // What standard error is told once the screen is closed, besides the run's outcome.
    std::vector<std::string> notes;
    uint16_t VideoSegment = 0xB800;
};

}  // namespace ledger
