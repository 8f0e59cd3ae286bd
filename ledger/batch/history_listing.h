#pragma once

#include <string>

#include "ledger/data/company.h"

namespace ledger::batch {

// The closed periods of the company's history, a line each: the entry that --closed takes, the
// number of records and their total debits.
std::string HistoryListing(const CompanyFiles& files);

}  // namespace ledger::batch
