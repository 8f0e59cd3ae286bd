#include "ledger/data/transactions_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"

namespace ledger {

void TransactionsFile::Open(const std::string& path) {
    Close();
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    path_ = path;
    if (fd_ < 0) {
        Fail(step::kOpenTransactions, "cannot open");
    }
}

void TransactionsFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

void TransactionsFile::Fail(int step, const std::string& what) const {
    int saved = errno;
    throw LedgerError(ErrorNumberFromErrno(saved), step,
                      path_ + ": " + what + ": " + std::strerror(saved));
}

int64_t TransactionsFile::Length() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        Fail(step::kReadTransaction, "cannot read the length");
    }
    return st.st_size;
}

int TransactionsFile::RecordCount() const {
    return static_cast<int>((Length() + kRecordLength / 2) / kRecordLength);
}

TransactionRecord TransactionsFile::Read(int k) const {
    char buffer[kRecordLength];
    off_t offset = static_cast<off_t>(k - 1) * kRecordLength;
    ssize_t n = pread(fd_, buffer, kRecordLength, offset);
    if (n < 0) {
        Fail(step::kReadTransaction, "cannot read record " + std::to_string(k));
    }
    return TransactionRecord::FromBytes(std::string_view(buffer, static_cast<size_t>(n)));
}

std::vector<TransactionRecord> TransactionsFile::ReadAll() const {
    int count = RecordCount();
    std::string bytes(static_cast<size_t>(count) * kRecordLength, ' ');
    size_t have = 0;
    while (have < bytes.size()) {
        ssize_t n = pread(fd_, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail(step::kReadTransaction, "cannot read");
        }
        if (n == 0) {
            break;  // a short last record reads as padded with blanks
        }
        have += static_cast<size_t>(n);
    }
    std::vector<TransactionRecord> records;
    records.reserve(static_cast<size_t>(count));
    std::string_view view(bytes);
    for (int k = 0; k < count; ++k) {
        size_t at = static_cast<size_t>(k) * kRecordLength;
        size_t length = at < have ? std::min<size_t>(kRecordLength, have - at) : 0;
        records.push_back(TransactionRecord::FromBytes(view.substr(at, length)));
    }
    return records;
}

// A record written beyond a short last record must not leave a hole of zero bytes: the short
// record is completed the way it reads, with blanks and its CR LF.
void TransactionsFile::PadShortRecords(int64_t upTo) {
    int64_t length = Length();
    if (length >= upTo) {
        return;
    }
    std::string fill;
    for (int64_t at = length; at < upTo; ++at) {
        int64_t inRecord = at % kRecordLength;
        fill += inRecord == kRecordLength - 2 ? '\r' : inRecord == kRecordLength - 1 ? '\n' : ' ';
    }
    if (pwrite(fd_, fill.data(), fill.size(), static_cast<off_t>(length)) !=
        static_cast<ssize_t>(fill.size())) {
        Fail(step::kWriteTransaction, "cannot write");
    }
}

void TransactionsFile::Write(int k, const TransactionRecord& record) {
    off_t offset = static_cast<off_t>(k - 1) * kRecordLength;
    PadShortRecords(offset);
    std::string bytes = record.ToBytes();
    ssize_t n = pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (n != static_cast<ssize_t>(bytes.size())) {
        if (n >= 0) {
            errno = ENOSPC;
        }
        Fail(step::kWriteTransaction, "cannot write record " + std::to_string(k));
    }
    if (fdatasync(fd_) != 0) {
        Fail(step::kWriteTransaction, "cannot write record " + std::to_string(k));
    }
}

}  // namespace ledger
