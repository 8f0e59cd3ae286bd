#pragma once

#include "ledger/frame/ledger_run.h"

namespace ledger {

// Main-menu choices 6 to 9: balance sheet, income statement, general ledger, end of period.
void AddReportActions(MenuActions& actions);

}  // namespace ledger
