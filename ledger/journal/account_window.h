#pragma once

#include "ledger/frame/ledger_state.h"

namespace ledger {

// The answer to "Account Number:": a number 1..9999 and its slot (0 when not in the chart).
struct AccountPrompt {
    bool escaped = false;
    int number = 0;
    int slot = 0;
};

// Asks at row 7 until a number other than 0 is typed or Esc is pressed.
AccountPrompt PromptAccountNumber(Ledger& ledger);

// Rows 10 to 12, columns 14 to 66: the Posn, Type and Name fields in an empty frame.
void DrawAccountWindow(console::Console& con);
// The account's Posn, Type and Name in bright white in the window's fields.
void ShowAccountInWindow(console::Console& con, const Account& account);

}  // namespace ledger
