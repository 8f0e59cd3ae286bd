/*
 * Builds the menu's actions in one object that the journal and report parts fill in turn.
 */
#include "ledger/menu_actions.h"

#include "ledger/journal/journal_actions.h"
#include "ledger/reports/report_actions.h"

namespace ledger {

MenuActions LedgerMenuActions() {
    MenuActions actions;
    AddJournalActions(actions);
    AddReportActions(actions);
    return actions;
}

}  // namespace ledger
