#include "ledger/journal/journal_actions.h"

namespace ledger {

void AddJournalActions(MenuActions&) {}

}  // namespace ledger
