#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/data/transaction_record.h"

namespace ledger {

// The random-access file of 56-byte records; record k starts at 56 * (k - 1).
class TransactionsFile {
  public:
    TransactionsFile() = default;
    ~TransactionsFile() { Close(); }
    TransactionsFile(const TransactionsFile&) = delete;
    TransactionsFile& operator=(const TransactionsFile&) = delete;

    // Opens for reading and writing, creating the file empty when it does not exist.
    void Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    int64_t Length() const;
    // The file length over 56, rounded half away from zero.
    int RecordCount() const;
    TransactionRecord Read(int k) const;
    // Every record at once, for a pass over the whole file.
    std::vector<TransactionRecord> ReadAll() const;
    // Writes all 56 bytes and syncs them before returning, so an accepted line survives a crash.
    void Write(int k, const TransactionRecord& record);

    const std::string& path() const { return path_; }

  private:
    [[noreturn]] void Fail(int step, const std::string& what) const;
    void PadShortRecords(int64_t upTo);

    int fd_ = -1;
    std::string path_;
};

}  // namespace ledger
