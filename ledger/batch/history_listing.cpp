/*
 * Lists the closed periods as fixed-width rows under a heading, or says in one line that there are
 * none.
 */
#include "ledger/batch/history_listing.h"

#include "ledger/data/period_history.h"
#include "ledger/frame/picture.h"

namespace ledger::batch {

std::string HistoryListing(const CompanyFiles& files) {
    std::vector<ClosedPeriod> periods = ClosedPeriods(files, true);
    if (periods.empty()) {
        return "No closed periods in " + files.historyFolder + "\n";
    }
    std::string text = "closed       records        total debits\n";
    for (const ClosedPeriod& period : periods) {
        // The picture's widths of 12, 7 and 18 line up with the heading; debits of 123456 print as
        // 1,234.56.
        text += FormatPicture(
                    "\\          \\ #######  ###,###,###,###.##",
                    {period.entry, static_cast<double>(period.records), period.debits / 100}) +
                "\n";
    }
    return text;
}

}  // namespace ledger::batch
