/*
 * Closed periods become sets of three files in a folder, in two stages: the files are first
 * written under a pending suffix and, once the close has committed, renamed to their final names,
 * or else deleted. The folder listing is the only index: EntryOf parses each name, and the
 * writing, committing, discarding and listing functions all rely on it to tell history files from
 * anything else. KeepPendingHistory must come first, then either CommitPendingHistory or
 * DiscardPendingHistory. No state is held in memory between these calls, so they can be repeated
 * after a crash.
 */
#include "ledger/data/period_history.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "dos/error_numbers.h"
#include "ledger/data/chart_file.h"
#include "ledger/data/crash_point.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"
#include "ledger/data/period_close.h"
#include "ledger/data/text_rules.h"
#include "ledger/data/transaction_record.h"

namespace ledger {
namespace {

constexpr std::string_view kPending = ".pending";
// The order is fixed: index 0 is the control file, 1 the chart and 2 the records.
// KeepPendingHistory lines its contents up with it, and ClosedPeriods gets the same index from the
// last digit of a name.
constexpr const char* kExtensions[] = {".GL1", ".GL2", ".GL3"};

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names in the folder (none when there is no folder).
std::vector<std::string> Names(const std::string& folder) {
    // The whole listing is taken before a caller acts on it, so renaming or deleting files in the
    // loop cannot disturb the directory scan.
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

// The entry of a history file name, "20261231-2" of "20261231-2.GL2" (any letter case, with or
// without the pending mark when `pending` says so); "" for a name of another kind.
std::string EntryOf(const std::string& name, bool pending) {
    std::string_view rest = name;
    if (pending) {
        if (!rest.ends_with(kPending)) {
            return "";
        }
        rest.remove_suffix(kPending.size());
    }
    // The letters are compared without case and the digit apart from them. With `pending` false a
    // name that still has the pending suffix fails here, so a name matches at most one of the two
    // settings.
    if (rest.size() < 4 || strncasecmp(rest.data() + rest.size() - 4, ".GL", 3) != 0 ||
        rest.back() < '1' || rest.back() > '3') {
        return "";
    }
    rest.remove_suffix(4);
    return IsHistoryEntryName(rest) ? std::string(rest) : "";
}

// A copy of a pending file that a crash left half written: never part of the history.
bool HalfWritten(const std::string& name) {
    // In "20261231-2.GL3.pending.Ab12Cd" the mark is at 14, and the first 22 characters must
    // themselves be a valid pending name. A plain pending file has no further dot and is not
    // matched.
    size_t mark = name.find(std::string(kPending) + ".");
    return mark != std::string::npos &&
           !EntryOf(name.substr(0, mark + kPending.size()), true).empty();
}

// "20261231-2" sorts after "20261231" and before "20261231-10".
bool EntryOrder(const std::string& a, const std::string& b) {
    // A bare date counts as number 1. IsHistoryEntryName allows at most five digits after the
    // hyphen, so the conversion cannot overflow.
    auto number = [](const std::string& entry) {
        return entry.size() > 9 ? std::stol(entry.substr(9)) : 1L;
    };
    if (a.substr(0, 8) != b.substr(0, 8)) {
        return a < b;
    }
    return number(a) < number(b);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// What the screen says of a failed write, in a few words.
std::string Reason(int number) {
    switch (number) {
        case error::kDiskFull:
            return "disk full";
        case error::kWriteProtected:
            return "write-protected";
        default:
            return "error " + std::to_string(number);
    }
}

[[noreturn]] void Refuse(const std::string& folderName, const std::string& reason,
                         const std::string& detail) {
    throw PeriodNotClosed(folderName + " cannot be written (" + reason + ") - period not closed.",
                          detail);
}

// The folder, made when missing (`made`) with the chart's access, search added where it reads.
std::string MakeFolder(const CompanyFiles& files, const FileAccess& chartAccess, bool& made) {
    std::string folder;
    if (!HistoryFolderPath(files, folder)) {
        Refuse(files.historyFolder, "drive not mapped",
               files.historyFolder + ": the drive is not mapped");
    }
    FileAccess access = chartAccess;
    // Each read bit, moved down two places, becomes the search bit of the same class, and the
    // owner gets everything: 0640 gives 0110 from the shift and ends as 0750.
    access.mode = (access.mode & 07777) | ((access.mode & 0444) >> 2) | 0700;
    // The folder starts closed to all but its owner and is opened up only when ApplyAccess has set
    // the group and mode.
    if (mkdir(folder.c_str(), 0700) == 0) {
        made = true;
        int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        bool given = fd >= 0 && ApplyAccess(fd, access);
        // close may change errno, so the cause is saved before it.
        int saved = errno;
        if (fd >= 0) {
            close(fd);
        }
        // KeepPendingHistory calls this function outside its try block, so the new folder has to
        // be removed here for a refusal to leave nothing behind.
        if (!given) {
            rmdir(folder.c_str());
            Refuse(files.historyFolder, Reason(dos::ErrorNumberOf(saved)),
                   folder + ": cannot give the folder its access: " + std::strerror(saved));
        }
        SyncDirectoryOf(folder);
        return folder;
    }
    int saved = errno;
    struct stat st {};
    // stat follows links, so a link to a directory is accepted. A folder that already exists keeps
    // its own access, and `made` stays as the caller set it, so a later failure does not remove
    // it.
    if (saved == EEXIST && stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return folder;
        }
        Refuse(files.historyFolder, "not a folder", folder + ": exists and is not a directory");
    }
    Refuse(files.historyFolder, Reason(dos::ErrorNumberOf(saved)),
           folder + ": cannot make the folder: " + std::strerror(saved));
}

// The first entry of the date that no file of the folder uses, pending or kept.
std::string FreeEntry(const std::string& folder, const std::string& date) {
    // One file is enough to take an entry. With 20261231.GL3 and 20261231-2.GL1.pending in the
    // folder the result is "20261231-3", so a new set is never mixed with an older or unfinished
    // one.
    std::set<std::string> taken;
    for (const std::string& name : Names(folder)) {
        for (bool pending : {false, true}) {
            std::string entry = EntryOf(name, pending);
            if (!entry.empty()) {
                taken.insert(entry);
            }
        }
    }
    std::string entry = date;
    for (int n = 2; taken.count(entry) != 0; ++n) {
        entry = date + "-" + std::to_string(n);
    }
    return entry;
}

std::string ReadOrFail(const std::string& formed, int step) {
    std::string path = ResolvedFileName(formed, step);
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        FailWithErrno(step, formed, "cannot read it to keep it in the history");
    }
    return bytes;
}

// The bytes go to a temporary name first and are then renamed, so a crash during the write leaves
// a half-written copy under the temporary name and not under the pending one.
void WritePending(const std::string& folder, const std::string& name, std::string_view bytes,
                  const FileAccess& access) {
    std::string pending = Join(folder, name + std::string(kPending));
    RenameIntoPlace(WriteTemporaryBeside(pending, bytes, step::kKeepHistory, access), pending,
                    step::kKeepHistory);
}

// A name in the folder, taken without replacing a file of that name.
void RenameNotReplacing(const std::string& from, const std::string& to) {
    // With this flag the kernel checks and renames in one step, failing when the target name
    // exists.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems that cannot refuse to replace: look first.
        struct stat st {};
        // lstat also reports a dangling link as a taken name, where stat would report it as
        // absent.
        if (lstat(to.c_str(), &st) != 0 && errno == ENOENT &&
            std::rename(from.c_str(), to.c_str()) == 0) {
            return;
        }
        if (errno == 0 || errno == ENOENT) {
            errno = EEXIST;
        }
    }
    FailWithErrno(step::kKeepHistory, to, "cannot give the kept period its name");
}

// The records and debits of a period's records file.
void CountRecords(ClosedPeriod& period) {
    // A records file that cannot be read leaves both totals at zero, so the period is still
    // listed.
    std::string bytes;
    if (!ReadWholeFile(period.files.TransactionsFile, bytes)) {
        return;
    }
    size_t length = static_cast<size_t>(kRecordLength);
    // Rounds to the nearest whole record as RecordView::RecordCount does: 83 bytes count as 1
    // record and 84 as 2.
    size_t count = (bytes.size() + length / 2) / length;
    period.records = static_cast<int>(count);
    for (size_t k = 0; k < count; ++k) {
        std::string_view record = std::string_view(bytes).substr(k * length, length);
        // A short last record may end before its amount. Of 84 bytes the second record has only
        // 28, so it is counted but adds nothing to the debits.
        if (record.size() > 42) {
            double amount = NumberAtStart(record.substr(42, 12));
            if (amount > 0) {
                period.debits += amount;
            }
        }
    }
}

}  // namespace

PeriodNotClosed NotWritten(const std::string& name, const LedgerError& failed) {
    return PeriodNotClosed(
        name + " cannot be written (" + Reason(failed.number()) + ") - period not closed.",
        failed.what());
}

std::string HistoryDate(std::string_view mmddyy) {
    return std::to_string(CalendarOrder(mmddyy));
}

bool IsHistoryEntryName(std::string_view name) {
    if (name.size() < 8 || !AllDigits(name.substr(0, 8))) {
        return false;
    }
    if (name.size() == 8) {
        return true;
    }
    // The digits are tested before name[9] is read, so "20261231-" fails without reading past its
    // end. Refusing a leading zero gives each number a single spelling, and a slash or a dot can
    // never pass.
    return name.size() <= 14 && name[8] == '-' && AllDigits(name.substr(9)) && name[9] != '0';
}

// True means only that the name resolved to a path; the folder itself may not exist yet, in which
// case listing it gives no names.
bool HistoryFolderPath(const CompanyFiles& files, std::string& path) {
    return ResolveFileName(files.historyFolder, path);
}

std::string KeepPendingHistory(const CompanyBooks& books, std::string_view mmddyy) {
    const CompanyFiles& files = books.files;
    FileAccess access = AccessLike(ResolvedFileName(files.ChartFile, step::kKeepHistory));
    bool made = false;
    std::string folder = MakeFolder(files, access, made);
    std::string entry = FreeEntry(folder, HistoryDate(mmddyy));
    try {
        // All the contents are gathered before the first write, in the order of kExtensions. The
        // chart is formatted from memory while the other two are read from disk.
        const std::string bytes[] = {ReadOrFail(files.ControlFile, step::kKeepHistory),
                                     FormatChart(books.chart),
                                     ReadOrFail(files.TransactionsFile, step::kKeepHistory)};
        for (size_t i = 0; i < 3; ++i) {
            WritePending(folder, entry + kExtensions[i], bytes[i], access);
            // Adding 1 skips the dot, which gives names such as "history-GL1-written".
            CrashPoint(std::string("history-") + (kExtensions[i] + 1) + "-written");
        }
        SyncDirectoryOf(Join(folder, entry));
    } catch (const LedgerError& failed) {
        // The files go first, because rmdir removes only an empty folder. The discard takes every
        // pending file in the folder, not just those of this entry, and a folder that was there
        // before the call stays.
        DiscardPendingHistory(files);
        if (made) {
            rmdir(folder.c_str());
        }
        throw NotWritten(files.historyFolder, failed);
    }
    return entry;
}

// The caller must already know that the close is committed, since nothing here checks it. A run
// cut short can be repeated: files already renamed no longer carry the suffix and are passed over.
void CommitPendingHistory(const CompanyFiles& files) {
    std::string folder;
    if (!HistoryFolderPath(files, folder)) {
        return;
    }
    bool renamed = false;
    for (const std::string& name : Names(folder)) {
        if (!EntryOf(name, true).empty()) {
            RenameNotReplacing(Join(folder, name),
                               Join(folder, name.substr(0, name.size() - kPending.size())));
            renamed = true;
        } else if (HalfWritten(name)) {
            unlink(Join(folder, name).c_str());
        }
    }
    if (renamed) {
        SyncDirectoryOf(Join(folder, "."));
        CrashPoint("history-kept");
    }
}

void DiscardPendingHistory(const CompanyFiles& files) {
    std::string folder;
    if (!HistoryFolderPath(files, folder)) {
        return;
    }
    bool removed = false;
    for (const std::string& name : Names(folder)) {
        if (!EntryOf(name, true).empty() || HalfWritten(name)) {
            // unlink stands before the || so that it runs for every match; the other way round,
            // the first success would stop all further deletions.
            removed = unlink(Join(folder, name).c_str()) == 0 || removed;
        }
    }
    if (removed) {
        SyncDirectoryOf(Join(folder, "."));
    }
}

std::vector<ClosedPeriod> ClosedPeriods(const CompanyFiles& files, bool committedPending) {
    std::string folder;
    std::vector<ClosedPeriod> periods;
    if (!HistoryFolderPath(files, folder)) {
        return periods;
    }
    // The books are asked about a committed close only when the caller wants pending files
    // included.
    bool pendingCounts = committedPending && CommittedPostedChart(files).has_value();
    // Entry -> its files by extension (1-3).
    std::map<std::string, std::array<std::string, 3>> found;
    for (const std::string& name : Names(folder)) {
        for (bool pending : {false, true}) {
            std::string entry = EntryOf(name, pending);
            if (!entry.empty() && (!pending || pendingCounts)) {
                std::string base = pending ? name.substr(0, name.size() - kPending.size()) : name;
                // The last character picks the slot: '2' - '1' is 1, the chart. The path keeps the
                // name as it is on disk, with its suffix and letter case.
                found[entry][static_cast<size_t>(base.back() - '1')] = Join(folder, name);
            }
        }
    }
    for (const auto& [entry, paths] : found) {
        ClosedPeriod period;
        period.entry = entry;
        // A file that is missing reads as missing where it is wanted, named as it should be.
        for (size_t i = 0; i < 3; ++i) {
            std::string path = paths[i].empty() ? Join(folder, entry + kExtensions[i]) : paths[i];
            (i == 0   ? period.files.ControlFile
             : i == 1 ? period.files.ChartFile
                      : period.files.TransactionsFile) = path;
        }
        CountRecords(period);
        periods.push_back(std::move(period));
    }
    // The map holds its keys in text order, which puts "20261231-10" before "20261231-2", so the
    // list is sorted again by number.
    std::sort(periods.begin(), periods.end(), [](const ClosedPeriod& a, const ClosedPeriod& b) {
        return EntryOrder(a.entry, b.entry);
    });
    return periods;
}

}  // namespace ledger

namespace ledger {

// Each call lists the folder and counts the records of every period again. A malformed entry needs
// no check, as it equals none of those found.
std::optional<ClosedPeriod> FindClosedPeriod(const CompanyFiles& files, std::string_view entry) {
    for (ClosedPeriod& period : ClosedPeriods(files, true)) {
        if (period.entry == entry) {
            return std::move(period);
        }
    }
    return std::nullopt;
}

void CheckKeptRecords(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        FailWithErrno(step::kReadTransaction, path, "cannot read");
    }
    size_t length = static_cast<size_t>(kRecordLength);
    for (size_t k = 0; k * length < bytes.size(); ++k) {
        std::string_view record = std::string_view(bytes).substr(k * length, length);
        if (record.size() < length || !record.ends_with("\r\n")) {
            throw LedgerError(error::kBadRecordNumber, step::kReadTransaction,
                              path + ": line " + std::to_string(k + 1) +
                                  ": not a record of 56 bytes ending in CR LF");
        }
    }
}

}  // namespace ledger
