/*
 * Fills five entries of the caller's menu table, with the choice number as the index, and leaves
 * the other entries alone.
 */
#include "ledger/journal/journal_actions.h"

#include "ledger/journal/accounts.h"
#include "ledger/journal/transaction_entry.h"
#include "ledger/journal/transaction_listing.h"

namespace ledger {

void AddJournalActions(MenuActions& actions) {
    actions[1] = EnterTransactions;
    actions[2] = EditTransactions;
    actions[3] = ListTransactions;
    actions[4] = AddAccount;
    actions[5] = DeleteAccount;
}

}  // namespace ledger
