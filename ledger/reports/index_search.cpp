#include "ledger/reports/index_search.h"

#include <string>

namespace ledger {

AccountTransactions SearchAccountTransactions(const TransactionIndex& index,
                                              const RecordView& records, int& indexCursor,
                                              int accountNumber, const RecordVisitor& each) {
    // The index holds each record's account as read when it was built; blank ones count for
    // none.
    auto entry = [&index](int position) -> const IndexEntry& {
        return index[static_cast<size_t>(position - 1)];
    };
    int count = static_cast<int>(index.size());
    int first = indexCursor;
    while (first <= count && (entry(first).account == 0 || entry(first).account < accountNumber)) {
        ++first;
    }
    int end = first;
    while (end <= count && (entry(end).account == accountNumber || entry(end).account == 0)) {
        ++end;
    }
    // A higher account stops the search and becomes the cursor; past the end, later accounts
    // find nothing.
    indexCursor = end;
    AccountTransactions found;
    // The account's records lie all over the file, and reading each where it lies while it is
    // added up and handed on would wait for every one of them in turn. So they go in batches: a
    // batch is copied side by side first, in a loop of its own whose reads overlap, and is read
    // from the copy.
    constexpr size_t kBatchRecords = 1024;
    std::string batch;
    batch.reserve(kBatchRecords * kRecordLength);
    int position = first;
    while (position < end) {
        batch.clear();
        for (; position < end && batch.size() < kBatchRecords * kRecordLength; ++position) {
            if (entry(position).account == accountNumber) {
                // A short last record reads as padded with blanks.
                AppendField(batch, records.Field(entry(position).record, kWholeRecord),
                            kWholeRecord);
            }
        }
        RecordView copies(batch);
        for (int k = 1; k <= copies.RecordCount(); ++k) {
            found.sum += copies.Amount(k);
            ++found.count;
            if (each) {
                each(copies, k);
            }
        }
    }
    return found;
}

}  // namespace ledger
