#include "ledger/data/transactions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/record_view.h"
#include "ledger/data/text_rules.h"

namespace ledger {
namespace {

// The last four characters of the text, right-aligned in four with leading blanks.
void PutRightAlignedLastFour(char* out, std::string_view text) {
    std::string_view last = text.substr(text.size() > 4 ? text.size() - 4 : 0);
    std::fill(out, out + 4 - last.size(), ' ');
    std::copy(last.begin(), last.end(), out + 4 - last.size());
}

void PutNumber(char* out, int number) {
    if (number >= 0) {
        char* digit = out + 4;
        do {
            *--digit = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0 && digit > out);
        std::fill(out, digit, ' ');
        return;
    }
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    PutRightAlignedLastFour(out, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// The account part is the account field read as a number, as every reader of the records reads
// it ("0100" and " 100" alike), and blank when that is 0. The record's fields are read where
// they lie in the file.
IndexEntry MakeIndexEntry(const RecordView& records, int k) {
    IndexEntry entry;
    char* key = entry.key.text.data();
    int account = records.AccountNumber(k);
    if (account == 0) {
        std::fill(key, key + 4, ' ');
    } else {
        PutNumber(key, account);
    }
    std::string_view date = records.Field(k, kDatePlace);
    std::fill(std::copy(date.begin(), date.end(), key + 4), key + 10, ' ');
    PutNumber(key + 10, k);
    entry.record = k;
    entry.calendarDate = CalendarOrder(entry.key.view().substr(4, 6));
    entry.account = account;
    return entry;
}

// The bits of IndexOrder below the date, which hold the record number alone.
constexpr int kRecordBits = 22;
static_assert(kMaxRecords < int64_t{1} << kRecordBits);

// Account (the blank one first), then the calendar date (so a period across a year end stays in
// order), then the record number, packed into one number so that the sort compares one word:
// an account field of four characters, a date below 2^25 and a record number below 2^22.
uint64_t IndexOrder(const IndexEntry& entry) {
    uint64_t account = entry.account == 0 ? 0 : static_cast<uint64_t>(entry.account + 1000);
    return account << 47 | static_cast<uint64_t>(entry.calendarDate) << kRecordBits |
           static_cast<uint64_t>(entry.record);
}

// The entries come in record order, and the record number has the low bits of the order to
// itself: a stable sort on the bits above them puts the entries in IndexOrder. That sort is a
// radix sort of the orders alone, a digit of 11 bits a pass, skipping the digits all entries
// share (a period's dates and a chart's accounts use few of them); the entries then follow.
void SortIntoIndexOrder(TransactionIndex& index) {
    constexpr int kDigitBits = 11;
    constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
    if (index.size() < 2) {
        return;
    }
    std::vector<uint64_t> orders;
    orders.reserve(index.size());
    for (const IndexEntry& entry : index) {
        orders.push_back(IndexOrder(entry));
    }
    std::vector<uint64_t> spare(orders.size());
    std::vector<size_t> start(kDigitMask + 1);
    for (int shift = kRecordBits; shift < 64; shift += kDigitBits) {
        std::fill(start.begin(), start.end(), 0);
        for (uint64_t order : orders) {
            ++start[order >> shift & kDigitMask];
        }
        if (start[orders.front() >> shift & kDigitMask] == orders.size()) {
            continue;
        }
        size_t next = 0;
        for (size_t& place : start) {
            next += std::exchange(place, next);
        }
        for (uint64_t order : orders) {
            spare[start[order >> shift & kDigitMask]++] = order;
        }
        orders.swap(spare);
    }
    spare = {};
    constexpr uint64_t kRecordMask = (uint64_t{1} << kRecordBits) - 1;
    TransactionIndex sorted;
    sorted.reserve(index.size());
    for (uint64_t order : orders) {
        sorted.push_back(index[(order & kRecordMask) - 1]);
    }
    index = std::move(sorted);
}

}  // namespace

void OpenTransactions(CompanyBooks& books) {
    books.CloseAllFiles();
    std::string path = ResolvedFileName(books.files.TransactionsFile, step::kOpenTransactions);
    if (books.readOnly) {
        books.transactions.OpenForReading(path);
    } else {
        std::string chartPath;
        ResolveFileName(books.files.ChartFile, chartPath);
        books.transactions.Open(path, AccessLike(chartPath));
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
    // Every record counts, whatever it holds: a new line never goes over one.
    books.TransactionCount = books.transactions.RecordCount();
    // Only the account and the amount of each record are looked at, where they lie.
    RecordView records(books.transactions);
    double total = 0;
    for (int k = 1; k <= books.TransactionCount; ++k) {
        total += PostedAmount(records, k);
    }
    return total;
}

double PostedAmount(const RecordView& records, int k) {
    return records.AccountNumber(k) == 0 ? 0 : records.Amount(k);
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

IndexOutcome OpenPeriodRecords(CompanyBooks& books) {
    OpenTransactions(books);
    if (books.transactions.Length() == 0) {
        DiscardEmptyTransactions(books);
        return IndexOutcome::kFileEmpty;
    }
    return IndexOutcome::kReady;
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
    int count = books.transactions.RecordCount();
    TransactionIndex index;
    index.reserve(static_cast<size_t>(count));
    {
        // The view ends before the sort, so that the records and the sort's copies are not in
        // memory at once.
        RecordView records(books.transactions);
        for (int k = 1; k <= count; ++k) {
            index.push_back(MakeIndexEntry(records, k));
        }
    }
    SortIntoIndexOrder(index);
    books.index = std::move(index);
    books.IndexBuilt = true;
    return IndexOutcome::kReady;
}

}  // namespace ledger
