#pragma once

#include <cstdint>
#include <vector>

#include "ledger/data/chart.h"
#include "ledger/data/transaction_record.h"

namespace ledger::crosscheck {

// One balanced journal entry: its lines sum to zero.
using Entry = std::vector<TransactionRecord>;

// Balanced entries of two to five lines over the detail accounts of the chart, dated within
// December 2026, with exactly `recordCount` lines in all (at least 2). The same seed gives
// the same period on every machine.
std::vector<Entry> RandomPeriod(const ChartOfAccounts& chart, int recordCount, uint32_t seed);

// The entries' lines in order, as the TransactionsFile holds them.
std::vector<TransactionRecord> Records(const std::vector<Entry>& entries);

}  // namespace ledger::crosscheck
