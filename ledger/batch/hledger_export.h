#pragma once

#include <map>
#include <ostream>
#include <string>

#include "ledger/batch/export_text.h"
#include "ledger/data/chart.h"

namespace ledger::batch {

// The name of each chart account in the journal, by account number: its type's top account
// (assets, liabilities, equity, revenue, expenses, from its place in the chart), then its
// number and name.
std::map<int, std::string> JournalAccountNames(const ChartOfAccounts& chart);

// Where a record goes whose account is not in the chart, and where the difference of a record
// that no balanced transaction takes goes.
std::string UnknownAccountName(int number);
inline constexpr const char* kUnbalancedAccount = "equity:unbalanced";

// The company as a journal that hledger and ledger-cli read: account directives, the carried
// balances as one opening transaction the day before the earliest record, then the period's
// records (those with an account) grouped into transactions by journal, date and cross
// reference where they balance, each alone against equity:unbalanced where they do not. A
// record without a calendar date is dated the period end (MMDDYY) and keeps its date in a note.
void WriteHledgerExport(std::ostream& out, const ChartOfAccounts& chart,
                        const PeriodRecords& records, const std::string& periodDigits);

}  // namespace ledger::batch
