#include "ledger/reports/index_search.h"

#include "ledger/data/transactions.h"

namespace ledger {

double SearchAccountTransactions(CompanyBooks& books, int& indexCursor, int accountNumber,
                                 const RecordVisitor& each) {
    const TransactionIndex& index = books.index;
    int count = static_cast<int>(index.size());
    double sum = 0;
    for (int position = indexCursor; position <= count; ++position) {
        const IndexEntry& entry = index[static_cast<size_t>(position - 1)];
        if (entry.AccountPart() == 0) {
            continue;
        }
        TransactionRecord record = ReadTransaction(books, entry.record);
        int number = record.AccountNumber();
        if (number < accountNumber) {
            continue;
        }
        if (number > accountNumber) {
            indexCursor = position;
            return sum;
        }
        sum += record.Amount();
        if (each) {
            each(record);
        }
    }
    // Everything left was this account's or below it: later accounts find nothing there.
    indexCursor = count + 1;
    return sum;
}

}  // namespace ledger
