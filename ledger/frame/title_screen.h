#pragma once

#include "ledger/frame/ledger_state.h"

namespace ledger {

// The title and notice screen; returns when any key is pressed.
void TitleScreen(console::Console& con);

}  // namespace ledger
