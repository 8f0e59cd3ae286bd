#pragma once

#include <cstdint>
#include <string>

#include "ledger/frame/ledger_state.h"

namespace ledger {

// B000h when the BIOS equipment byte names a monochrome adapter, B800h otherwise: where the
// screen rows are moved directly.
uint16_t ChooseVideoSegment(console::Console& con);

enum class CompanyChoice { kLoaded, kEscaped, kChartMissing };

struct CompanySelection {
    CompanyChoice choice = CompanyChoice::kEscaped;
    double openingTotal = 0;  // the sum of the loaded balances
    std::string problem;      // why the chart could not be opened
};

// Asks for the company until its files load; `armed` is set once the error handler takes over.
CompanySelection SelectCompany(Ledger& ledger, bool& armed);

// The "$ 1234.56 " text of an opening total in cents.
std::string OutOfBalanceText(double totalCents);
// Why a chart out of balance is refused, for standard error.
std::string OutOfBalanceProblem(const std::string& chartFile, double totalCents);

// Asks for the period-end date and sets the period texts; false when left with Esc.
bool EnterPeriodEnd(Ledger& ledger);

// Sets the period texts from six MMDDYY digits as the period prompt takes them; false when the
// prompt would not take them.
bool SetPeriodEnd(Ledger& ledger, const std::string& digits);

}  // namespace ledger
