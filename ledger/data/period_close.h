#pragma once

#include <optional>
#include <string>

#include "ledger/data/company.h"

namespace ledger {

// Where End of Period keeps the posted chart while it closes the period: beside the ChartFile.
std::string PostedChartPath(const std::string& chartPath);

// Closes the period on disk as one step. The posted chart is written and synced beside the
// ChartFile first; moving the period's records to the archive then commits the close; last the
// posted chart replaces the ChartFile, the chart before the close becoming the backup. A crash
// before the archive leaves the period open, one after it a close that the next start finishes.
void CommitPeriodClose(CompanyBooks& books, const ChartOfAccounts& posted);

// At start-up, a posted chart left by an End of Period that did not finish: put in place when
// the period's records are already archived, thrown away while they are still there.
void FinishInterruptedPeriodClose(const CompanyFiles& files);

// The posted chart that FinishInterruptedPeriodClose would put in place, for a reader that may
// change nothing: it holds the books as they stand once the close is finished.
std::optional<std::string> CommittedPostedChart(const CompanyFiles& files);

}  // namespace ledger
