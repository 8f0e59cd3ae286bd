/*
 * Writes a period close to disk so that one cut short can be undone or completed at the next
 * start. Two names carry the state: a `.posted` chart says a close was begun, and the absence of
 * the transactions file beside it says the records were archived, which commits the close.
 * CommitPeriodClose moves through these states, and FinishInterruptedPeriodClose and
 * CommittedPostedChart read them back.
 */
#include "ledger/data/period_close.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ledger/data/chart_file.h"
#include "ledger/data/crash_point.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/period_history.h"
#include "ledger/data/transactions.h"

namespace ledger {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void WritePostedChart(const std::string& chartPath, const ChartOfAccounts& posted) {
    std::string pending = PostedChartPath(chartPath);
    // Takes the chart's own access, since this file later becomes the chart by a rename.
    std::string fresh = WriteTemporaryBeside(pending, FormatChart(posted), step::kWritePostedChart,
                                             AccessLike(chartPath));
    RenameIntoPlace(fresh, pending, step::kWritePostedChart);
    SyncDirectoryOf(pending);
}

}  // namespace

std::string PostedChartPath(const std::string& chartPath) {
    return chartPath + ".posted";
}

void CommitPeriodClose(CompanyBooks& books, const ChartOfAccounts& posted,
                       std::string_view periodEnd) {
    books.CloseAllFiles();
    std::string chartPath = ResolvedFileName(books.files.ChartFile, step::kWritePostedChart);
    std::string backupPath = ResolvedFileName(books.files.ChartBackupFile, step::kWritePostedChart);
    KeepPendingHistory(books, periodEnd);
    try {
        WritePostedChart(chartPath, posted);
    } catch (const LedgerError& failed) {
        DiscardPendingHistory(books.files);
        throw NotWritten(books.files.ChartFile, failed);
    }
    CrashPoint("posted-chart-written");
    try {
        ArchiveTransactions(books);
    } catch (...) {
        // The posted chart goes first; if the process ends before the history is discarded, the
        // next start finds no `.posted` and discards it.
        unlink(PostedChartPath(chartPath).c_str());
        DiscardPendingHistory(books.files);
        throw;
    }
    CrashPoint("transactions-archived");
    // History first: installing the chart uses up the `.posted` name, and a start that finds no
    // such name discards pending history instead of committing it.
    CommitPendingHistory(books.files);
    InstallReplacing(PostedChartPath(chartPath), chartPath, backupPath, step::kInstallPostedChart);
    CrashPoint("posted-chart-installed");
}

void FinishInterruptedPeriodClose(const CompanyFiles& files) {
    std::string chartPath;
    std::string transactionsPath;
    std::string backupPath;
    if (!ResolveFileName(files.ChartFile, chartPath) ||
        !ResolveFileName(files.TransactionsFile, transactionsPath) ||
        !ResolveFileName(files.ChartBackupFile, backupPath)) {
        return;
    }
    std::string pending = PostedChartPath(chartPath);
    if (!Exists(pending)) {
        DiscardPendingHistory(files);
        return;
    }
    if (Exists(transactionsPath)) {
        if (unlink(pending.c_str()) != 0) {
            FailWithErrno(step::kFinishPosting, pending, "cannot delete an unfinished posting");
        }
        SyncDirectoryOf(pending);
        DiscardPendingHistory(files);
        return;
    }
    // The order of CommitPeriodClose again: if this is cut short before the rename, `.posted` is
    // still there and the next start repeats it.
    CommitPendingHistory(files);
    InstallReplacing(pending, chartPath, backupPath, step::kFinishPosting);
}

std::optional<std::string> CommittedPostedChart(const CompanyFiles& files) {
    std::string chartPath;
    std::string transactionsPath;
    if (!ResolveFileName(files.ChartFile, chartPath) ||
        !ResolveFileName(files.TransactionsFile, transactionsPath)) {
        return std::nullopt;
    }
    std::string pending = PostedChartPath(chartPath);
    // The same test as in FinishInterruptedPeriodClose; the two have to change together.
    if (!Exists(pending) || Exists(transactionsPath)) {
        return std::nullopt;
    }
    return pending;
}

}  // namespace ledger
