#pragma once

#include "ledger/frame/ledger_run.h"

namespace ledger {

// The main menu until choice 0; then Program Exit.
void MainMenu(Ledger& ledger, const MenuActions& actions);

// Program Exit: the chart is written, with its backup, when it has changed.
void ProgramExit(Ledger& ledger);

}  // namespace ledger
