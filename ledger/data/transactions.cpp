#include "ledger/data/transactions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/text_rules.h"

namespace ledger {
namespace {

std::string RightAlignedLastFour(const std::string& text) {
    std::string padded = std::string(4, ' ') + text;
    return padded.substr(padded.size() - 4);
}

// The account part is the account field read as a number, as every reader of the records reads
// it ("0100" and " 100" alike), and blank when that is 0.
IndexEntry MakeIndexEntry(const TransactionRecord& record, int k) {
    int account = record.AccountNumber();
    return IndexEntry{RightAlignedLastFour(account == 0 ? "" : std::to_string(account)) +
                          record.DateField.substr(0, 6) + RightAlignedLastFour(std::to_string(k)),
                      k, CalendarOrder(record.DateField), account};
}

// Account (the blank one first), then the calendar date (so a period across a year end stays in
// order), then the record number.
bool IndexOrder(const IndexEntry& a, const IndexEntry& b) {
    if (a.account != b.account) {
        return std::pair(a.account != 0, a.account) < std::pair(b.account != 0, b.account);
    }
    if (a.calendarDate != b.calendarDate) {
        return a.calendarDate < b.calendarDate;
    }
    return a.record < b.record;
}

}  // namespace

void OpenTransactions(CompanyBooks& books) {
    books.CloseAllFiles();
    std::string path = ResolvedFileName(books.files.TransactionsFile, step::kOpenTransactions);
    if (books.readOnly) {
        books.transactions.OpenForReading(path);
    } else {
        books.transactions.Open(path);
    }
}

TransactionRecord ReadTransaction(CompanyBooks& books, int k) {
    return books.transactions.Read(k);
}

void WriteTransaction(CompanyBooks& books, int k, const TransactionRecord& record) {
    books.transactions.Write(k, record);
    books.IndexBuilt = false;
    books.NoTransactions = false;
}

double ScanTransactions(CompanyBooks& books) {
    OpenTransactions(books);
    books.TransactionCount = 0;
    if (books.transactions.Length() == 0) {
        books.NoTransactions = true;
        return 0;
    }
    books.NoTransactions = false;
    double total = 0;
    int count = books.transactions.RecordCount();
    for (int k = 1; k <= count; ++k) {
        TransactionRecord record = books.transactions.Read(k);
        if (record.AccountNumber() == 0) {
            break;
        }
        total += record.Amount();
        books.TransactionCount = k;
    }
    return total;
}

void DiscardEmptyTransactions(CompanyBooks& books) {
    std::string path = books.transactions.path();
    books.CloseAllFiles();
    if (books.readOnly) {
        return;
    }
    if (path.empty()) {
        path = ResolvedFileName(books.files.TransactionsFile, step::kDeleteTransactions);
    }
    // Only an empty regular file goes: never a directory, nor whatever a link leads to.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
        return;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        FailWithErrno(step::kDeleteTransactions, books.files.TransactionsFile, "cannot delete");
    }
}

void ArchiveTransactions(CompanyBooks& books) {
    books.CloseAllFiles();
    std::string from = ResolvedFileName(books.files.TransactionsFile, step::kArchiveTransactions);
    std::string to =
        ResolvedFileName(books.files.TransactionsArchiveFile, step::kArchiveTransactions);
    RenameReplacing(from, to, step::kArchiveTransactions);
    SyncDirectoryOf(to);
}

IndexOutcome BuildTransactionIndex(CompanyBooks& books) {
    OpenTransactions(books);
    if (books.IndexBuilt) {
        return IndexOutcome::kReady;
    }
    if (books.transactions.Length() == 0) {
        DiscardEmptyTransactions(books);
        return IndexOutcome::kFileEmpty;
    }
    std::vector<TransactionRecord> records = books.transactions.ReadAll();
    TransactionIndex index;
    index.reserve(records.size());
    for (size_t k = 1; k <= records.size(); ++k) {
        index.push_back(MakeIndexEntry(records[k - 1], static_cast<int>(k)));
    }
    std::sort(index.begin(), index.end(), IndexOrder);
    books.index = std::move(index);
    books.IndexBuilt = true;
    return IndexOutcome::kReady;
}

}  // namespace ledger
