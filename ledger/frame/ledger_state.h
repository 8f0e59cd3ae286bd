#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "ledger/data/company.h"

namespace ledger {

// The PeriodEndDate and the three heading texts that the reports print from it.
struct PeriodTexts {
    std::string PeriodEndDate;            // the long date text, as on the main menu
    std::string balanceSheetDateLine;     // "As At " + PeriodEndDate
    std::string incomeStatementDateLine;  // "For The Period Ended " + PeriodEndDate
    std::string periodLine;               // "Period Ended " + PeriodEndDate

    static PeriodTexts Of(const std::string& dateText) {
        return {dateText, "As At " + dateText, "For The Period Ended " + dateText,
                "Period Ended " + dateText};
    }
};

// The minute that the clock text was last formed for, and that text; -1 forms it anew.
struct ClockMemory {
    int minute = -1;
    std::string text;
};

// The run's state: the console and printer, the open company, the period texts and the few
// flags the screens share.
struct Ledger {
    Ledger(console::Console& console, console::Printer& printerPort)
        : con(console), printer(printerPort) {}

    console::Console& con;
    console::Printer& printer;
    CompanyBooks books;

    PeriodTexts period;
    std::string periodEndDigits;  // MMDDYY, as typed

    int menuChoice = 0;  // the main-menu choice that is running
    ClockMemory clock;
    // What standard error is told once the screen is closed, besides the run's outcome.
    std::vector<std::string> notes;
    // Where the text memory answers for direct cell access, chosen at start-up.
    uint16_t VideoSegment = console::kColourSegment;
};

}  // namespace ledger
