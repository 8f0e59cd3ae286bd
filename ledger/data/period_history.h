#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/data/company.h"
#include "ledger/data/ledger_error.h"

namespace ledger {

// Every closed period is kept in the company's history folder (NAME.HST beside the company
// files) under the name of its period end, YYYYMMDD, with "-2", "-3", ... for a further close of
// the same date: the control file (ENTRY.GL1), the chart as it stood before the close
// (ENTRY.GL2) and the period's records (ENTRY.GL3). Nothing kept there is rewritten or deleted.

// The entry name of a period end given as MMDDYY: "20261231".
std::string HistoryDate(std::string_view mmddyy);

// True for a name that --closed may ask for: YYYYMMDD, or YYYYMMDD-N.
bool IsHistoryEntryName(std::string_view name);

// End of Period could not write what the close needs (the history, the posted chart): nothing
// of the close has been done. The message is short enough for the screen; the detail names the
// file and the system's reason.
struct PeriodNotClosed : std::runtime_error {
    PeriodNotClosed(const std::string& message, const std::string& detail)
        : std::runtime_error(message), detail(detail) {}
    std::string detail;
};

// The refusal for a file or folder, named as formed, that the close could not write.
PeriodNotClosed NotWritten(const std::string& name, const LedgerError& failed);

// Writes the closing period into the history under names that are not yet the history's
// (ENTRY.GLn.pending), each synced, the folder made when missing; returns the entry. The chart
// is the one before the close. Throws PeriodNotClosed, leaving nothing behind, when the folder
// cannot be made or written.
std::string KeepPendingHistory(const CompanyBooks& books, std::string_view mmddyy);

// Once the close is committed, the pending files take their names in the history; a name that
// is already taken is never replaced.
void CommitPendingHistory(const CompanyFiles& files);

// A close that did not commit: its pending files (and any half-written copy of them) go.
void DiscardPendingHistory(const CompanyFiles& files);

// One closed period as the history holds it.
struct ClosedPeriod {
    std::string entry;   // "20261231", "20261231-2"
    CompanyFiles files;  // its GL1, GL2 and GL3 as paths to read
    int records = 0;
    double debits = 0;  // the sum of the positive amounts, in cents
};

// The closed periods in the order of their entries; `committedPending` includes a close that
// committed but whose files still carry their pending names (a reader that changes nothing sees
// the books as they stand once it is finished).
std::vector<ClosedPeriod> ClosedPeriods(const CompanyFiles& files, bool committedPending);

// The closed period of the entry, from ClosedPeriods with committedPending; nothing when the
// history does not hold it.
std::optional<ClosedPeriod> FindClosedPeriod(const CompanyFiles& files, std::string_view entry);

// A kept records file that is not whole 56-byte records ending in CR LF: a LedgerError naming
// the file and the line (the record) at fault.
void CheckKeptRecords(const std::string& path);

// The history folder as a path, and whether there is one.
bool HistoryFolderPath(const CompanyFiles& files, std::string& path);

}  // namespace ledger
