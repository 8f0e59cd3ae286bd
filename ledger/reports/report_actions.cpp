#include "ledger/reports/report_actions.h"

namespace ledger {

void AddReportActions(MenuActions&) {}

}  // namespace ledger
