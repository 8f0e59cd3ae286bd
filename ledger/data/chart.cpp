/*
 * Finds an account's slot by halving a range of slots whose two ends are already ruled out.
 */
#include "ledger/data/chart.h"

namespace ledger {

int FindAccount(const ChartOfAccounts& chart, int number) {
    // An empty chart starts at 0 and 1, probes slot 0 and returns 0 without touching the accounts.
    int low = 0;
    int high = chart.AccountCount() + 1;
    for (;;) {
        int mid = low + (high - low) / 2;
        // Slot 0 is never an account.
        if (mid >= 1 && mid <= chart.AccountCount()) {
            int v = chart.Slot(mid).AccountNumber;
            if (v == number) {
                return mid;
            }
            if (v > number) {
                high = mid;
            } else {
                low = mid;
            }
        } else {
            low = mid;
        }
        if (low + 1 >= high) {
            return 0;
        }
    }
}

}  // namespace ledger
