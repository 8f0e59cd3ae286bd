#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "ledger/data/number_text.h"
#include "ledger/data/transaction_record.h"
#include "ledger/data/transactions_file.h"

namespace ledger {

// The TransactionsFile mapped read-only while a report, End of Period or the journal's opening
// looks at its records: a record is fetched by its number without a system call and its fields
// are read where they lie, without copying them. No descriptor stays open beside the file's own.
class RecordView {
  public:
    // Throws LedgerError when the file cannot be mapped; an empty file has no records.
    explicit RecordView(const TransactionsFile& file);
    // Records already in memory, such as copies of some of a file's: the view only reads them.
    explicit RecordView(std::string_view bytes) : bytes_(bytes.data()), length_(bytes.size()) {}
    ~RecordView();
    RecordView(const RecordView&) = delete;
    RecordView& operator=(const RecordView&) = delete;

    // The file length over 56, rounded half away from zero.
    int RecordCount() const {
        return static_cast<int>((length_ + kRecordLength / 2) / kRecordLength);
    }
    // The AccountField and AmountField of record k read as numbers; a record past the end of the
    // file reads as blanks, as ReadTransaction reads it.
    int AccountNumber(int k) const {
        return static_cast<int>(NumberAtStart(Field(k, kAccountPlace)));
    }
    double Amount(int k) const { return NumberAtStart(Field(k, kAmountPlace)); }
    TransactionRecord Record(int k) const;
    // The bytes of a field of record k as they lie in the file: fewer than its width (none past
    // the end) where a damaged short last record ends early, which reads as padded with blanks.
    std::string_view Field(int k, FieldPlace place) const {
        size_t start = static_cast<size_t>(k - 1) * kRecordLength + place.offset;
        if (k < 1 || start >= length_) {
            return {};
        }
        return std::string_view(bytes_ + start, std::min(place.width, length_ - start));
    }

  private:
    const char* bytes_ = nullptr;
    size_t length_ = 0;
    bool mapped_ = false;
};

// Appends the field padded with blanks to its width, as a short record reads.
void AppendField(std::string& out, std::string_view field, FieldPlace place);
// Appends MM-DD-YY made from a stored MMDDYY date field.
void AppendDateText(std::string& out, std::string_view storedDate);

}  // namespace ledger
