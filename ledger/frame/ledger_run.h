#pragma once

#include <array>
#include <functional>
#include <string>

#include "ledger/frame/ledger_state.h"

namespace ledger {

// The functions of main-menu choices 1 to 9 (slot 0 is Program Exit and unused).
using MenuActions = std::array<std::function<void(Ledger&)>, 10>;

struct LedgerOutcome {
    int status = 0;
    // What failed, in plain words, for standard error once the screen is closed.
    std::string diagnostic;
    // Where the changed chart went when the run ended on a failure, and why there.
    std::string chartRescue;
};

// The whole run: title screen, company selection, opening-balance check, period date, main
// menu and Program Exit, with the error handler around them. Told to end by a signal (a hang-up,
// SIGTERM, SIGINT) it ends as Program Exit does, with the status 128 + the signal.
LedgerOutcome RunLedger(Ledger& ledger, const MenuActions& actions);

}  // namespace ledger
