#pragma once

#include "ledger/frame/ledger_state.h"

namespace ledger {

// Main-menu choice 3: every record of the period in Key# order on the printer, with the
// account's name, a debit and a credit column and their totals.
void ListTransactions(Ledger& ledger);

}  // namespace ledger
