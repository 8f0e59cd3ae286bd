#pragma once

#include "ledger/frame/ledger_state.h"
#include "ledger/journal/journal_screen.h"

namespace ledger {

// Main-menu choice 1: appends journal lines to the TransactionsFile, each written at once.
void EnterTransactions(Ledger& ledger);
// Main-menu choice 2: corrects stored lines in place under their Key#.
void EditTransactions(Ledger& ledger);

// The exit check: leaving an out-of-balance period needs the answer Y.
bool LeaveJournal(JournalSession& session);

}  // namespace ledger
