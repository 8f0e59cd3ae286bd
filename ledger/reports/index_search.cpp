#include "ledger/reports/index_search.h"

namespace ledger {

AccountTransactions SearchAccountTransactions(const TransactionIndex& index,
                                              const RecordView& records, int& indexCursor,
                                              int accountNumber, const RecordVisitor& each) {
    int count = static_cast<int>(index.size());
    AccountTransactions found;
    for (int position = indexCursor; position <= count; ++position) {
        const IndexEntry& entry = index[static_cast<size_t>(position - 1)];
        if (entry.AccountPart() == 0) {
            continue;
        }
        int number = records.AccountNumber(entry.record);
        if (number < accountNumber) {
            continue;
        }
        if (number > accountNumber) {
            indexCursor = position;
            return found;
        }
        found.sum += records.Amount(entry.record);
        ++found.count;
        if (each) {
            each(records, entry.record);
        }
    }
    // Everything left was this account's or below it: later accounts find nothing there.
    indexCursor = count + 1;
    return found;
}

}  // namespace ledger
