/*
 * Turns a company name into its set of files, locks the company and loads its title and chart into
 * the books, for a session or for reading only. The three loaders follow one path: release the old
 * lock, look at the control file, take the new lock, read title and chart, and hand everything to
 * Install. The session loader alone also clears up after earlier runs before it reads the chart.
 * SaveChart goes the other way, through a temporary file that then replaces the chart.
 */
#include "ledger/data/company.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/file_name.h"
#include "ledger/data/chart_file.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"
#include "ledger/data/period_close.h"
#include "ledger/data/stale_files.h"

namespace ledger {

CompanyFiles CompanyFiles::For(std::string_view companyName) {
    std::string directory(dos::DirectoryPrefix(companyName));
    std::string base(companyName.substr(directory.size()));
    std::string name(companyName);
    // A tilde and the first seven characters stay within the eight that a DOS name allows: without
    // a directory, ACMEBOOKS gives ~ACMEBOO.GL2 as its chart backup.
    std::string backupBase = directory + "~" + base.substr(0, 7);
    return CompanyFiles{name + ".GL1",       name + ".GL2", name + ".GL3", backupBase + ".GL2",
                        backupBase + ".GL3", name + ".HST", name + ".LCK"};
}

int IndexEntry::AccountPart() const {
    // The account number fills the first four places of the key; "1000" gives 1000 and four blanks
    // give 0.
    return static_cast<int>(NumberAtStart(key.view().substr(0, 4)));
}

namespace {

constexpr size_t kMaxTitleLength = 255;

std::string ControlPath(const std::string& controlFile) {
    std::string path;
    if (!ResolveFileName(controlFile, path)) {
        throw ControlFileMissing(controlFile + ": the drive is not mapped");
    }
    // Only looked at, not read: the company is not locked yet.
    int fd = -1;
    try {
        fd = OpenRegularFile(path, O_RDONLY, controlFile, step::kReadControlFile);
    } catch (const NotRegularFile& refused) {
        throw ControlFileNotRegular(refused.what());
    }
    // No other call comes between the open and this, so errno still tells why it failed.
    if (fd < 0) {
        throw ControlFileMissing(controlFile + ": " + std::strerror(errno));
    }
    close(fd);
    return path;
}

// Locks the company before anything of it is read: on its lock file, made by the first session
// with the access of the chart file. Where no lock file is, nor can be made (a directory that
// this user may not write), the lock is taken on the ControlFile, which such a user cannot
// replace either; a session also makes sure that no run holds that one.
CompanyLock LockCompany(const CompanyFiles& files, const std::string& controlPath,
                        std::string_view companyName, CompanyLock::Mode mode) {
    std::string lockPath;
    ResolveFileName(files.lockFile, lockPath);
    std::string chartPath;
    ResolveFileName(files.ChartFile, chartPath);
    // A reader makes nothing: without a lock file no session took one there.
    std::optional<FileAccess> createWith;
    if (mode == CompanyLock::Mode::kSession) {
        struct stat st {};
        // The chart file may be absent, and then the control file supplies the access instead.
        createWith = AccessLike(stat(chartPath.c_str(), &st) == 0 ? chartPath : controlPath);
    }
    CompanyLock lock;
    CompanyLock::Outcome outcome = CompanyLock::Outcome::kCannotOpen;
    try {
        outcome = lock.Take(lockPath, files.lockFile, mode, createWith);
        if (outcome == CompanyLock::Outcome::kCannotOpen) {
            // Sessions and readers alike fall back to the control file. No access is passed, as
            // there is nothing to create.
            outcome = lock.Take(controlPath, files.ControlFile, mode);
        } else if (outcome == CompanyLock::Outcome::kHeld && mode == CompanyLock::Mode::kSession) {
            // A session that could not make the lock file holds the control file instead, and the
            // lock just taken would not show it. The probe finds such a run: kInUse there gives
            // the new lock back and refuses the company. Another outcome of the probe leaves the
            // lock as it is.
            CompanyLock probe;
            if (probe.Take(controlPath, files.ControlFile, mode) == CompanyLock::Outcome::kInUse) {
                outcome = CompanyLock::Outcome::kInUse;
                lock.Release();
            }
        }
    } catch (const NotRegularFile& refused) {
        throw ControlFileNotRegular(refused.what());
    }
    switch (outcome) {
        case CompanyLock::Outcome::kHeld:
            return lock;
        case CompanyLock::Outcome::kInUse:
            throw CompanyInUse(std::string(companyName) + " is in use by another session");
        case CompanyLock::Outcome::kUnsupported:
            throw CompanyCannotBeLocked(std::string(companyName) +
                                        " cannot be locked on this file system");
        case CompanyLock::Outcome::kCannotOpen:
            break;
    }
    throw ControlFileMissing(files.ControlFile + ": " + std::strerror(errno));
}

// The title of a control file's bytes.
std::string TitleOf(const std::string& bytes, const std::string& controlFile) {
    // A file that begins with a line end passes and has an empty title; only one without data is
    // refused.
    if (bytes.empty() || bytes[0] == 0x1A) {
        throw LedgerError(error::kReadPastEnd, step::kReadControlFile,
                          controlFile + ": the file is empty; its first line is the title");
    }
    // Ends at CR, LF or the end-of-file byte, whichever comes first; with none of them the whole
    // text is the title.
    std::string title = bytes.substr(0, bytes.find_first_of("\r\n\x1A"));
    if (title.size() > kMaxTitleLength) {
        title.resize(kMaxTitleLength);
    }
    return title;
}

std::string ReadCompanyTitle(const std::string& controlPath, const std::string& controlFile) {
    std::string bytes;
    int fd = OpenRegularFile(controlPath, O_RDONLY, controlFile, step::kReadControlFile);
    bool read = fd >= 0 && ReadWholeDescriptor(fd, bytes);
    // Kept before close, which may set errno itself.
    int saved = errno;
    if (fd >= 0) {
        close(fd);
    }
    if (!read) {
        throw ControlFileMissing(controlFile + ": " + std::strerror(saved));
    }
    return TitleOf(bytes, controlFile);
}

std::string ChartPath(const std::string& chartFile) {
    std::string path;
    if (!ResolveFileName(chartFile, path)) {
        throw ChartFileMissing(chartFile + ": the drive is not mapped");
    }
    return path;
}

// The chart of `chartFile` (the name for messages), read from `path`.
ChartOfAccounts ReadChart(const std::string& chartFile, const std::string& path) {
    int fd = OpenRegularFile(path, O_RDONLY, chartFile, step::kReadChartFile);
    // Only a path that is not there counts as a missing chart. Other failures to open, such as a
    // denied permission, go on to the general read error below.
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        throw ChartFileMissing(chartFile + ": " + std::strerror(errno));
    }
    std::string bytes;
    bool read = fd >= 0 && ReadWholeDescriptor(fd, bytes);
    int saved = errno;
    if (fd >= 0) {
        close(fd);
    }
    if (!read) {
        errno = saved;
        FailWithErrno(step::kReadChartFile, chartFile, "cannot read");
    }
    return ParseChart(bytes, chartFile);
}

double Install(CompanyBooks& books, std::string_view companyName, CompanyFiles files,
               std::string title, ChartOfAccounts chart, CompanyLock lock) {
    // Debits are positive and credits negative, so books in balance add up to 0, as 123456 and
    // -123456 do.
    double total = 0;
    for (const Account& account : chart.accounts) {
        total += account.Balance;
    }
    books.CompanyName = std::string(companyName);
    books.CompanyTitle = std::move(title);
    books.files = std::move(files);
    books.chart = std::move(chart);
    books.lock = std::move(lock);
    // The flags and index of a company loaded before say nothing of this one.
    books.ChartChanged = false;
    books.IndexBuilt = false;
    books.NoTransactions = false;
    books.index.clear();
    return total;
}

}  // namespace

double LoadCompany(CompanyBooks& books, std::string_view companyName) {
    CompanyFiles files = CompanyFiles::For(companyName);
    // Otherwise loading the same company again could meet the lock this run still holds. Apart
    // from the lock, the books stay as they were until the reads below have succeeded.
    books.lock.Release();
    std::string controlPath = ControlPath(files.ControlFile);
    CompanyLock lock = LockCompany(files, controlPath, companyName, CompanyLock::Mode::kSession);
    std::string title = ReadCompanyTitle(controlPath, files.ControlFile);
    // Both steps change the company's files and so come after the lock. The chart is read after
    // them, since finishing an interrupted close may put another chart in place.
    RemoveStaleTemporaries(files);
    FinishInterruptedPeriodClose(files);
    ChartOfAccounts chart = ReadChart(files.ChartFile, ChartPath(files.ChartFile));
    books.readOnly = false;
    return Install(books, companyName, std::move(files), std::move(title), std::move(chart),
                   std::move(lock));
}

double LoadCompanyForReading(CompanyBooks& books, std::string_view companyName) {
    CompanyFiles files = CompanyFiles::For(companyName);
    books.lock.Release();
    std::string controlPath = ControlPath(files.ControlFile);
    CompanyLock lock = LockCompany(files, controlPath, companyName, CompanyLock::Mode::kReader);
    std::string title = ReadCompanyTitle(controlPath, files.ControlFile);
    std::string chartPath = ChartPath(files.ChartFile);
    // A reader leaves an interrupted close unfinished and reads the posted chart that the close
    // has already committed, if there is one. Messages still name the chart file.
    std::string path = CommittedPostedChart(files).value_or(chartPath);
    ChartOfAccounts chart = ReadChart(files.ChartFile, path);
    books.readOnly = true;
    return Install(books, companyName, std::move(files), std::move(title), std::move(chart),
                   std::move(lock));
}

double LoadClosedPeriodForReading(CompanyBooks& books, std::string_view companyName,
                                  const CompanyFiles& period) {
    CompanyFiles files = CompanyFiles::For(companyName);
    books.lock.Release();
    std::string controlPath = ControlPath(files.ControlFile);
    // The lock is the company's own, though the title and chart read below belong to the closed
    // period.
    CompanyLock lock = LockCompany(files, controlPath, companyName, CompanyLock::Mode::kReader);
    std::string bytes;
    if (!ReadWholeFile(period.ControlFile, bytes)) {
        throw ControlFileMissing(period.ControlFile + ": " + std::strerror(errno));
    }
    std::string title = TitleOf(bytes, period.ControlFile);
    // The period's names serve as paths directly, without ResolveFileName.
    ChartOfAccounts chart = ReadChart(period.ChartFile, period.ChartFile);
    // Just these three names move to the closed period; the others in files stay the company's.
    files.ControlFile = period.ControlFile;
    files.ChartFile = period.ChartFile;
    files.TransactionsFile = period.TransactionsFile;
    books.readOnly = true;
    return Install(books, companyName, std::move(files), std::move(title), std::move(chart),
                   std::move(lock));
}

void SaveChart(CompanyBooks& books) {
    books.CloseAllFiles();
    std::string chartPath = ResolvedFileName(books.files.ChartFile, step::kSaveChart);
    std::string backupPath = ResolvedFileName(books.files.ChartBackupFile, step::kSaveChart);
    // Written in full beside the chart before the chart itself is touched, so a failure up to here
    // leaves the old one as it was.
    std::string fresh = WriteTemporaryBeside(chartPath, FormatChart(books.chart), step::kSaveChart,
                                             AccessLike(chartPath));
    try {
        InstallReplacing(fresh, chartPath, backupPath, step::kBackupChart);
    } catch (...) {
        // Without this the temporary file would stay behind. The error goes on to the caller, who
        // also has to clear ChartChanged after a success, as nothing here does.
        unlink(fresh.c_str());
        throw;
    }
}

}  // namespace ledger
