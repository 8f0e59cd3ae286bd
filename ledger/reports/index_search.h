#pragma once

#include <functional>

#include "ledger/data/company.h"
#include "ledger/data/record_view.h"

namespace ledger {

// What the search found of one account: the sum of its amounts in cents and how many records.
struct AccountTransactions {
    double sum = 0;
    int count = 0;
};

// Record k of the view, found for the account.
using RecordVisitor = std::function<void(const RecordView&, int k)>;

// The transactions of one account, found from the merge cursor (1-based) on: keys of a blank
// account and records of lower-numbered accounts are passed over, and the first record of a
// higher-numbered account stops the search and becomes the cursor. Each record of the account
// goes to `each`, in index order.
AccountTransactions SearchAccountTransactions(const TransactionIndex& index,
                                              const RecordView& records, int& indexCursor,
                                              int accountNumber,
                                              const RecordVisitor& each = nullptr);

}  // namespace ledger
