#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ledger/data/chart.h"
#include "ledger/reports/crosscheck/random_period.h"

namespace ledger::crosscheck {

// A journal for hledger: the chart's balances as one opening transaction before any period,
// then each entry as a transaction of its date. Accounts are named by their numbers and amounts
// are plain decimals without a commodity.
std::string HledgerJournal(const ChartOfAccounts& chart, const std::vector<Entry>& entries);

// The full path of a program found on PATH, or nothing.
std::optional<std::string> FindOnPath(const std::string& name);

// Runs a program (no shell) and returns what it wrote on standard output; throws
// std::runtime_error when it cannot be started or does not end with status 0.
std::string RunCapturing(const std::string& path, const std::vector<std::string>& arguments);

// The balance of every account of the journal, in cents, by account number: everything, or
// only the period (the transactions after the opening one).
std::map<int, long long> HledgerBalances(const std::string& hledger, const std::string& journalFile,
                                         bool periodOnly);

}  // namespace ledger::crosscheck
