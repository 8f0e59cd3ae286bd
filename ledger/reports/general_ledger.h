#pragma once

#include "ledger/data/record_view.h"
#include "ledger/reports/report_rows.h"

namespace ledger {

// Main-menu choice 8: every detail account's balance forward, its transactions of the period,
// its total and ending balance; at the end the total of all the period's amounts printed.
class GeneralLedger : public ReportRows {
  public:
    bool Row(ReportRun& run, int slot) override;
    void Close(ReportRun& run) override;
    bool VisitsRecords() const override { return true; }

  private:
    double LedgerTotal = 0;
};

// One transaction line of record k: date, journal, cross reference, the first 20 characters of
// the detail and the amount.
void PrintLedgerLine(ReportRun& run, const RecordView& records, int k);

}  // namespace ledger
