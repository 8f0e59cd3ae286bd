#pragma once

#include <string>
#include <vector>

#include "ledger/data/company.h"
#include "ledger/frame/ledger_state.h"

namespace ledger {

// Main-menu choice 9: posts each detail account's transactions of the period into its Balance
// and moves the period's TransactionsFile to its archive name. A period holding a record that
// cannot be posted is refused whole, with a message.
void EndOfPeriod(Ledger& ledger);

// What End of Period would post, from the built index and the open TransactionsFile: the
// period's amount of each slot (by slot - 1), or the reason it must not close the period.
struct PeriodPosting {
    std::vector<double> periods;
    std::string refusal;
};
PeriodPosting PlanPeriodPosting(CompanyBooks& books);

}  // namespace ledger
