#include "ledger/reports/index_search.h"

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
    // The account's records lie all over the file: they are added up in a loop of their own,
    // whose reads the processor overlaps, before any of them is handed on.
    AccountTransactions found;
    constexpr int kAhead = 16;
    for (int position = first; position < end; ++position) {
        if (position + kAhead < end) {
            records.Prefetch(entry(position + kAhead).record);
        }
        if (entry(position).account == accountNumber) {
            found.sum += records.Amount(entry(position).record);
            ++found.count;
        }
    }
    if (each) {
        for (int position = first; position < end; ++position) {
            if (position + kAhead < end) {
                records.Prefetch(entry(position + kAhead).record);
            }
            if (entry(position).account == accountNumber) {
                each(records, entry(position).record);
            }
        }
    }
    return found;
}

}  // namespace ledger
