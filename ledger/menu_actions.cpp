#include "ledger/menu_actions.h"

namespace ledger {

MenuActions LedgerMenuActions() {
    MenuActions actions;
    return actions;
}

}  // namespace ledger
