#pragma once

#include <string_view>

#include "ledger/frame/ledger_state.h"

namespace ledger {

// Main-menu choice 4: adds accounts in number order until Esc at the account number.
void AddAccount(Ledger& ledger);
// Main-menu choice 5: deletes accounts without a balance or transactions, after confirmation.
void DeleteAccount(Ledger& ledger);

// The chart file splits items at commas and reads a leading double quote as a quoted item.
bool ChartFileCanHoldName(std::string_view name);

}  // namespace ledger
