#pragma once

#include <string>
#include <string_view>

#include "ledger/data/chart.h"

namespace ledger {

// Reads the accounts of a chart file's bytes (at most MaxAccounts). A chart the program cannot
// rely on raises a LedgerError that names `fileName`, the line and the fault: a number item
// that is not a decimal whole number or is out of range, a file that ends inside an account,
// accounts out of ascending order or a number twice.
ChartOfAccounts ParseChart(std::string_view bytes, const std::string& fileName);

// The chart file's bytes: one CR LF line per account, in table order.
std::string FormatChart(const ChartOfAccounts& chart);

}  // namespace ledger
