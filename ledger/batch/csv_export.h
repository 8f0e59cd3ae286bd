#pragma once

#include <ostream>

#include "ledger/batch/export_text.h"
#include "ledger/data/chart.h"

namespace ledger::batch {

// The records of the period as CSV (RFC 4180, CR LF line ends): a header row, then one row per
// record in Key# order with its account's name from the chart.
void WriteCsvExport(std::ostream& out, const ChartOfAccounts& chart, const PeriodRecords& records);

}  // namespace ledger::batch
