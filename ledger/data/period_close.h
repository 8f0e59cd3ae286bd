#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ledger/data/company.h"

namespace ledger {

// Where End of Period keeps the posted chart while it closes the period: beside the ChartFile.
std::string PostedChartPath(const std::string& chartPath);

// Closes the period on disk as one step, for the period end given as MMDDYY. The period goes
// into the history under pending names and the posted chart beside the ChartFile, each synced;
// moving the period's records to the archive then commits the close; last the history files
// take their names and the posted chart replaces the ChartFile, the chart before the close
// becoming the backup. A crash before the archive leaves the period open, one after it a close
// that the next start finishes. PeriodNotClosed when the history or the posted chart cannot be
// written: then nothing has changed.
void CommitPeriodClose(CompanyBooks& books, const ChartOfAccounts& posted,
                       std::string_view periodEnd);

// At start-up, what an End of Period that did not finish left: the posted chart and the
// history's pending files are put in place when the period's records are already archived,
// thrown away while they are still there.
void FinishInterruptedPeriodClose(const CompanyFiles& files);

// The posted chart that FinishInterruptedPeriodClose would put in place, for a reader that may
// change nothing: it holds the books as they stand once the close is finished.
std::optional<std::string> CommittedPostedChart(const CompanyFiles& files);

}  // namespace ledger
