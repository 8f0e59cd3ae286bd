/*
 * Ties the main menu to the reports: choices 6 to 8 share RunFinancialReport and differ only in
 * the kind, while 9 calls EndOfPeriod directly.
 */
#include "ledger/reports/report_actions.h"

#include "ledger/reports/end_of_period.h"
#include "ledger/reports/report_frame.h"

namespace ledger {

void AddReportActions(MenuActions& actions) {
    actions[6] = [](Ledger& ledger) { RunFinancialReport(ledger, ReportKind::kBalanceSheet); };
    actions[7] = [](Ledger& ledger) { RunFinancialReport(ledger, ReportKind::kIncomeStatement); };
    actions[8] = [](Ledger& ledger) { RunFinancialReport(ledger, ReportKind::kGeneralLedger); };
    actions[9] = EndOfPeriod;
}

}  // namespace ledger
