#pragma once

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/data/chart.h"
#include "ledger/data/company_lock.h"
#include "ledger/data/transactions_file.h"

namespace ledger {

// The file family of a company, named after the CompanyName.
struct CompanyFiles {
    std::string ControlFile;
    std::string ChartFile;
    std::string TransactionsFile;
    std::string ChartBackupFile;
    std::string TransactionsArchiveFile;
    std::string historyFolder;  // every closed period, kept (NAME.HST)
    // Never written, renamed or deleted: the company's lock stays on it.
    std::string lockFile;

    static CompanyFiles For(std::string_view companyName);
};

// The 14 characters of an index key, held in the entry itself: an index of many records would
// otherwise keep a string of its own for each.
struct IndexKey {
    std::array<char, 14> text{};

    std::string_view view() const { return std::string_view(text.data(), text.size()); }
    operator std::string() const { return std::string(view()); }
    friend bool operator==(const IndexKey& key, std::string_view other) {
        return key.view() == other;
    }
    friend std::ostream& operator<<(std::ostream& out, const IndexKey& key) {
        return out << key.view();
    }
};

// One key of the TransactionIndex: account (4, right-aligned), MMDDYY (6), record number (4,
// its last four digits); the record number is kept whole beside it.
struct IndexEntry {
    IndexKey key;
    int record = 0;
    int calendarDate = 0;  // the key's date as yyyymmdd, for ordering
    int account = 0;       // the record's account field read as a number, for ordering

    // The key's account part read as a number.
    int AccountPart() const;
};

using TransactionIndex = std::vector<IndexEntry>;

// The open company: its files, the chart in memory and the flags kept with the data.
struct CompanyBooks {
    std::string CompanyName;
    std::string CompanyTitle;
    CompanyFiles files;
    ChartOfAccounts chart;
    bool ChartChanged = false;
    bool IndexBuilt = false;
    bool NoTransactions = false;
    // Loaded for reading only: nothing of the company is created, deleted or written.
    bool readOnly = false;
    int TransactionCount = 0;
    TransactionIndex index;
    // The one company file that may be open.
    TransactionsFile transactions;
    // Held on the lockFile from LoadCompany to the end of the run.
    CompanyLock lock;

    void CloseAllFiles() { transactions.Close(); }
};

// The control file could not be opened (missing, or not a valid name).
struct ControlFileMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The control file is a FIFO, device or directory: refused as a missing one, and named.
struct ControlFileNotRegular : ControlFileMissing {
    using ControlFileMissing::ControlFileMissing;
};
// Another session holds the company.
struct CompanyInUse : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The file system of the company takes no lock.
struct CompanyCannotBeLocked : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The chart file could not be opened.
struct ChartFileMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Locks the company for this session (CompanyInUse when another holds it, before anything of it
// is read), finishes an End of Period that a crash interrupted, and reads CompanyTitle and the
// chart; returns the sum of all balances (the opening total). A company loaded before is let go.
double LoadCompany(CompanyBooks& books, std::string_view companyName);

// LoadCompany for a reader that changes nothing: the lock is shared with other readers (still
// CompanyInUse while a session holds the company), an unfinished End of Period is read as it
// will stand once finished, and the books are marked readOnly.
double LoadCompanyForReading(CompanyBooks& books, std::string_view companyName);

// LoadCompanyForReading of a period kept in the history: the company is locked as a reader, and
// the title, the chart and the records are the period's files (paths as they are to be read).
double LoadClosedPeriodForReading(CompanyBooks& books, std::string_view companyName,
                                  const CompanyFiles& period);

// Writes the chart: the new chart is complete and synced beside the old one, then replaces it by
// one rename, the old one staying as the backup; the ChartFile is there, whole, at every instant,
// and a failure leaves it as it was. The chart keeps the permission bits of the one it replaces.
void SaveChart(CompanyBooks& books);

}  // namespace ledger
