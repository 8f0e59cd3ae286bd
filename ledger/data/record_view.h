#pragma once

#include <string_view>

#include "ledger/data/transaction_record.h"
#include "ledger/data/transactions_file.h"

namespace ledger {

// The record view of the open TransactionsFile while a report or End of Period runs: the file
// mapped read-only, so that a record is fetched by its number without a system call and its
// account and amount are read where they lie. No descriptor stays open beside the file's own.
class RecordView {
  public:
    // Throws LedgerError when the file cannot be mapped; an empty file has no records.
    explicit RecordView(const TransactionsFile& file);
    ~RecordView();
    RecordView(const RecordView&) = delete;
    RecordView& operator=(const RecordView&) = delete;

    // The file length over 56, rounded half away from zero.
    int RecordCount() const {
        return static_cast<int>((length_ + kRecordLength / 2) / kRecordLength);
    }
    // The AccountField and AmountField of record k read as numbers; a record past the end of the
    // file reads as blanks, as ReadTransaction reads it.
    int AccountNumber(int k) const;
    double Amount(int k) const;
    TransactionRecord Record(int k) const;

  private:
    std::string_view Field(int k, size_t offset, size_t width) const;

    const char* bytes_ = nullptr;
    size_t length_ = 0;
};

}  // namespace ledger
