#pragma once

#include "ledger/frame/ledger_state.h"

namespace ledger {

// Clears the screen and draws rows 1-3; without the header-only flag, the menu box as well.
void ScreenHeader(Ledger& ledger);

// The clear screen with the header only and the choice's title at row 2, column 63, from which
// every main-menu function starts.
void FunctionScreen(Ledger& ledger, int choice);

}  // namespace ledger
