#pragma once

#include <functional>

#include "ledger/data/company.h"
#include "ledger/data/transaction_record.h"

namespace ledger {

using RecordVisitor = std::function<void(const TransactionRecord&)>;

// The transactions of one account, found from the merge cursor (1-based) on: keys of a blank
// account and records of lower-numbered accounts are passed over, and the first record of a
// higher-numbered account stops the search and becomes the cursor. Each record of the account
// goes to `each`, in index order; returns the sum of their amounts in cents. The index and the
// open TransactionsFile are the caller's.
double SearchAccountTransactions(CompanyBooks& books, int& indexCursor, int accountNumber,
                                 const RecordVisitor& each = nullptr);

}  // namespace ledger
