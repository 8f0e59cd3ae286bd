#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/data/company.h"

namespace ledger::batch {

// Every record of the period's TransactionsFile in Key# order (none when there is no file).
std::vector<TransactionRecord> PeriodRecords(CompanyBooks& books);

// MMDDYY as YYYY-MM-DD, or nothing when it is not a day of the calendar.
std::optional<std::string> IsoDate(std::string_view mmddyy);
// YYYY-MM-DD of the day before.
std::string DayBefore(const std::string& isoDate);

// A stored text without its padding, as UTF-8.
std::string ExportText(std::string_view stored);

// Whole cents as a decimal with two places: "1234.56", "-0.05".
std::string Decimal(long long cents);

}  // namespace ledger::batch
