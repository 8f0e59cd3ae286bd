#pragma once

#include "ledger/frame/ledger_run.h"

namespace ledger {

// Main-menu choices 1 to 5: transaction entry and edit, the listing, account maintenance.
void AddJournalActions(MenuActions& actions);

}  // namespace ledger
