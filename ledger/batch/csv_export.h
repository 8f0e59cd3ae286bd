#pragma once

#include <string>
#include <vector>

#include "ledger/data/chart.h"
#include "ledger/data/transaction_record.h"

namespace ledger::batch {

// The records of the period as CSV (RFC 4180, CR LF line ends): a header row, then one row per
// record in Key# order with its account's name from the chart.
std::string CsvExport(const ChartOfAccounts& chart, const std::vector<TransactionRecord>& records);

}  // namespace ledger::batch
