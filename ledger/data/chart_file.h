#pragma once

#include <string>
#include <string_view>

#include "ledger/data/chart.h"

namespace ledger {

// Reads the accounts of a chart file's bytes (at most MaxAccounts). `fileName` names the file in
// the LedgerError raised for a number out of range or a file that ends inside an account.
ChartOfAccounts ParseChart(std::string_view bytes, const std::string& fileName);

// The chart file's bytes: one CR LF line per account, in table order.
std::string FormatChart(const ChartOfAccounts& chart);

}  // namespace ledger
