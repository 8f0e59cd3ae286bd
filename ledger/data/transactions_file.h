#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/data/file_services.h"
#include "ledger/data/transaction_record.h"

namespace ledger {

// A period of more records than this would ask more memory for its index than is sensible.
constexpr int64_t kMaxRecords = 4'000'000;

// The random-access file of 56-byte records; record k starts at 56 * (k - 1).
class TransactionsFile {
  public:
    TransactionsFile() = default;
    ~TransactionsFile() { Close(); }
    TransactionsFile(const TransactionsFile&) = delete;
    TransactionsFile& operator=(const TransactionsFile&) = delete;

    // Opens an existing file for reading only, so that a file that may only be read still gives
    // every report; the first write opens it for writing. A file that does not exist is created
    // empty. A FIFO, device or directory is refused (NotRegularFile).
    // A new file takes `access`; a symbolic link at `path` is refused, never followed.
    void Open(const std::string& path, const FileAccess& access = {});
    // Opens for reading only and creates nothing: a file that does not exist reads as empty.
    void OpenForReading(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    int64_t Length() const;
    // The file length over 56, rounded half away from zero. A file of more records than an index
    // can hold is refused with a LedgerError.
    int RecordCount() const;
    TransactionRecord Read(int k) const;
    // Writes all 56 bytes and syncs them before returning, so an accepted line survives a crash
    // (and a file that the write created, its name too). A write that fails leaves the file as it
    // was before it.
    void Write(int k, const TransactionRecord& record);

    const std::string& path() const { return path_; }

  private:
    [[noreturn]] void Fail(int step, const std::string& what) const;
    void OpenForWriting();
    bool PadShortRecords(int64_t upTo);
    bool WriteSynced(off_t offset, const std::string& bytes);
    void Restore(int64_t length, off_t offset, const std::string& before);

    int fd_ = -1;
    bool writable_ = false;
    bool created_ = false;  // this open created the file: its directory entry is not yet synced
    bool absent_ = false;   // opened for reading where no file is: it reads as empty
    std::string path_;
};

}  // namespace ledger
