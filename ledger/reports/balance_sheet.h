#pragma once

#include "ledger/reports/report_rows.h"

namespace ledger {

// The running totals of the balance sheet, as the statement names them.
struct BalanceTotals {
    double SectionTotal = 0;  // since the last code 3, 4 or 5
    double GroupTotal = 0;    // since the last code 4 or 5
    double MajorTotal = 0;    // since the last code 4
    double BalanceSum = 0;    // every detail amount; its negation is the net income
};

// Main-menu choice 6: the balance-sheet rows of the chart, from the first account to the
// net-income row (code 11).
class BalanceSheet : public ReportRows {
  public:
    bool Row(ReportRun& run, int slot) override;

  private:
    void DetailRow(ReportRun& run, const Account& account);
    void SectionEnd(ReportRun& run);
    void MajorEnd(ReportRun& run, int slot);
    void GroupEnd(ReportRun& run, int slot);
    void NetIncomeRow(ReportRun& run);

    BalanceTotals totals_;
};

}  // namespace ledger
