#pragma once

#include <string>

#include "ledger/frame/ledger_state.h"

namespace ledger {

enum class CompanyChoice { kLoaded, kEscaped, kChartMissing };

// Asks for the company until its files load; `armed` is set once the error handler takes over.
CompanyChoice SelectCompany(Ledger& ledger, bool& armed, double& openingTotal);

// The "$ 1234.56 " text of an opening total in cents.
std::string OutOfBalanceText(double totalCents);

// Asks for the period-end date and sets the period texts; false when left with Esc.
bool EnterPeriodEnd(Ledger& ledger);

}  // namespace ledger
