/*
 * Spreads the amounts over one slot per possible account number, so a lookup is an index and not a
 * search.
 */
#include "ledger/reports/account_sums.h"

namespace ledger {

AccountSums::AccountSums(const RecordView& records, int count)
    : sums_(static_cast<size_t>(kHighest - kLowest + 1), 0.0) {
    for (int k = 1; k <= count; ++k) {
        int account = records.AccountNumber(k);
        if (account != 0) {
            // Index 0 is account -999, so account 100 adds at index 1099.
            sums_[static_cast<size_t>(account - kLowest)] += records.Amount(k);
        }
    }
}

double AccountSums::Of(int account) const {
    if (account == 0 || account < kLowest || account > kHighest) {
        return 0;
    }
    return sums_[static_cast<size_t>(account - kLowest)];
}

}  // namespace ledger
