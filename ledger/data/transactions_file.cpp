/*
 * Keeps fixed-length records in one file, reached with pread and pwrite at offsets computed from
 * the record number. An existing file starts with a read-only descriptor, which the first Write
 * swaps for a writable one. Write saves the old bytes, pads a short end, writes and syncs; on
 * failure it restores the file before throwing. Failed system calls end in Fail, which reads
 * errno, so errno must survive until then.
 */
#include "ledger/data/transactions_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/error_numbers.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"

namespace ledger {

void TransactionsFile::Open(const std::string& path, const FileAccess& access) {
    Close();
    path_ = path;
    fd_ = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW, path, step::kOpenTransactions);
    if (fd_ >= 0) {
        return;
    }
    if (errno != ENOENT) {
        Fail(step::kOpenTransactions, "cannot open");
    }
    fd_ = CreateNewFile(path, access);
    if (fd_ < 0) {
        Fail(step::kOpenTransactions, "cannot create");
    }
    // A file just created needs no second open to be written, but its name is still to be synced
    // by the first Write.
    writable_ = true;
    created_ = true;
}

void TransactionsFile::OpenForReading(const std::string& path) {
    Close();
    path_ = path;
    fd_ = OpenRegularFile(path, O_RDONLY, path, step::kOpenTransactions);
    if (fd_ < 0 && errno != ENOENT) {
        Fail(step::kOpenTransactions, "cannot open");
    }
    // Lets Length answer 0 without asking fstat about a descriptor that does not exist.
    absent_ = fd_ < 0;
}

// May be called again on a closed file. path_ is kept, so path() still names the file last opened.
void TransactionsFile::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    writable_ = false;
    created_ = false;
    absent_ = false;
}

void TransactionsFile::OpenForWriting() {
    if (writable_) {
        return;
    }
    int fd = OpenRegularFile(path_, O_RDWR | O_NOFOLLOW, path_, step::kWriteTransaction);
    if (fd < 0) {
        Fail(step::kWriteTransaction, "cannot open for writing");
    }
    // The old descriptor goes only once the new one is open: a refused write leaves the file
    // readable.
    close(fd_);
    fd_ = fd;
    writable_ = true;
}

void TransactionsFile::Fail(int step, const std::string& what) const {
    // Saved first, because building the message may change errno.
    int saved = errno;
    if (saved == ELOOP) {
        throw LedgerError(error::kBadFileMode, step,
                          path_ + ": a symbolic link, which the program does not follow here");
    }
    throw LedgerError(dos::ErrorNumberOf(saved), step,
                      path_ + ": " + what + ": " + std::strerror(saved));
}

int64_t TransactionsFile::Length() const {
    if (absent_) {
        return 0;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        Fail(step::kReadTransaction, "cannot read the length");
    }
    return st.st_size;
}

int TransactionsFile::RecordCount() const {
    // Adding half a record before dividing rounds: 27 bytes give 55 / 56 = 0, 28 give 56 / 56 = 1.
    // The limit is tested in 64 bits, before the count is narrowed to int.
    int64_t records = (Length() + kRecordLength / 2) / kRecordLength;
    if (records > kMaxRecords) {
        throw LedgerError(error::kOutOfMemory, step::kReadTransaction,
                          path_ + ": " + std::to_string(records) + " records, more than the " +
                              std::to_string(kMaxRecords) + " that the program can index");
    }
    return static_cast<int>(records);
}

TransactionRecord TransactionsFile::Read(int k) const {
    char buffer[kRecordLength];
    off_t offset = static_cast<off_t>(k - 1) * kRecordLength;
    ssize_t n = pread(fd_, buffer, kRecordLength, offset);
    if (n < 0) {
        Fail(step::kReadTransaction, "cannot read record " + std::to_string(k));
    }
    // Near the end of the file n is below 56, and FromBytes supplies the blanks.
    return TransactionRecord::FromBytes(std::string_view(buffer, static_cast<size_t>(n)));
}

// A record written beyond a short last record must not leave a hole of zero bytes: the short
// record is completed the way it reads, with blanks and its CR LF.
bool TransactionsFile::PadShortRecords(int64_t upTo) {
    int64_t length = Length();
    if (length >= upTo) {
        return true;
    }
    std::string fill;
    // With 96 bytes and upTo 112 the loop covers bytes 40 to 55 of the second record: 14 blanks,
    // then CR LF. A larger gap gets whole blank records.
    for (int64_t at = length; at < upTo; ++at) {
        int64_t inRecord = at % kRecordLength;
        fill += inRecord == kRecordLength - 2 ? '\r' : inRecord == kRecordLength - 1 ? '\n' : ' ';
    }
    return WriteSynced(static_cast<off_t>(length), fill);
}

// All the bytes at the offset, then synced; false with errno set when any of it fails.
bool TransactionsFile::WriteSynced(off_t offset, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                           offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied for Fail to report.
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return fdatasync(fd_) == 0;
}

// Undoes a write that failed part way: the file back to its length, and the bytes it held where
// the record went. Failures here leave nothing better to do.
void TransactionsFile::Restore(int64_t length, off_t offset, const std::string& before) {
    // For an appended record the truncation is the whole undo, as `before` is then empty.
    [[maybe_unused]] int truncated = ftruncate(fd_, static_cast<off_t>(length));
    if (!before.empty()) {
        [[maybe_unused]] ssize_t n = pwrite(fd_, before.data(), before.size(), offset);
    }
    fdatasync(fd_);
}

void TransactionsFile::Write(int k, const TransactionRecord& record) {
    OpenForWriting();
    off_t offset = static_cast<off_t>(k - 1) * kRecordLength;
    int64_t length = Length();
    // The bytes about to be overwritten. In a file of 96 bytes that is 56 for record 1, 40 for
    // record 2 and none for record 3.
    std::string before(offset < length ? std::min<int64_t>(kRecordLength, length - offset) : 0,
                       ' ');
    if (!before.empty() && pread(fd_, before.data(), before.size(), offset) < 0) {
        Fail(step::kWriteTransaction, "cannot read record " + std::to_string(k));
    }
    if (!PadShortRecords(offset) || !WriteSynced(offset, record.ToBytes())) {
        // The calls in Restore may change errno, and Fail must report the write's own error.
        int saved = errno;
        Restore(length, offset, before);
        errno = saved;
        Fail(step::kWriteTransaction, "cannot write record " + std::to_string(k));
    }
    // After a failed write created_ is still set, so the next write that succeeds syncs the name.
    if (created_) {
        SyncDirectoryOf(path_);
        created_ = false;
    }
}

}  // namespace ledger
