#pragma once

#include "ledger/journal/journal_screen.h"

namespace ledger {

// Takes one line on the entry row, field by field. True when the line is complete; false when
// Esc was pressed at the first field: GLNo when entering, Key# when correcting.
bool EnterJournalLine(JournalSession& session);

}  // namespace ledger
