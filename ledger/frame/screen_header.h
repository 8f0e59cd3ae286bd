#pragma once

#include "ledger/frame/ledger_state.h"

namespace ledger {

// What the screen header draws below its three rows.
enum class HeaderContent { kHeaderOnly, kWithMenu };

// Clears the screen and draws rows 1-3, and the menu box when asked.
void ScreenHeader(Ledger& ledger, HeaderContent content);

// The clear screen with the header only and the choice's title at row 2, column 63, from which
// every main-menu function starts.
void FunctionScreen(Ledger& ledger, int choice);

}  // namespace ledger
