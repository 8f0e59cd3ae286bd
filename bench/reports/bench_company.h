#pragma once

#include "ledger/data/chart.h"

namespace bench {

// A chart of 200 accounts laid out as both statements: balance-sheet headings, sections and
// totals over 105 detail accounts, then the income statement's revenue, cost of sales and
// expense groups over 83. The balances sum to zero.
ledger::ChartOfAccounts BenchChart();

}  // namespace bench
