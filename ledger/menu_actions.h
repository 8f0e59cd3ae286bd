#pragma once

#include "ledger/frame/ledger_run.h"

namespace ledger {

// The functions behind main-menu choices 1 to 9.
MenuActions LedgerMenuActions();

}  // namespace ledger
