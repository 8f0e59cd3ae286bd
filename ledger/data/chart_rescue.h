#pragma once

#include <string>

#include "ledger/data/company.h"

namespace ledger {

// The name under which a chart that cannot go back to its ChartFile is kept for `user`: the
// ChartFile's path with ".saved-" and the user's name after it.
std::string SavedChartPath(const std::string& chartPath, const std::string& user);

// The name of the user the program runs for.
std::string UserName();

// Keeps the chart changes of a run that ends on a failure. The changed chart is saved as Program
// Exit saves it, unless `inPlaceFailed` (the failure was in writing the ChartFile itself); when it
// cannot go there, it is written beside the ChartFile as its saved copy, or in $HOME when that
// directory refuses. Returns what standard error is told, where the chart went and why; nothing
// for a chart without changes.
std::string RescueChangedChart(CompanyBooks& books, bool inPlaceFailed);

}  // namespace ledger
