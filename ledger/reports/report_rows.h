#pragma once

#include "ledger/data/chart.h"
#include "ledger/data/record_view.h"
#include "ledger/reports/index_search.h"
#include "ledger/reports/report_frame.h"

namespace ledger {

// The part of a financial report that RunFinancialReport leaves to the kind: the rows of the
// accounts and the closing lines. Its totals live as long as the object, one run.
class ReportRows {
  public:
    virtual ~ReportRows() = default;
    // Before the transactions are indexed and the heading is printed.
    virtual void Prepare(ReportRun&) {}
    // The row of an account that is not left out; true when the report ends with it.
    virtual bool Row(ReportRun& run, int slot) = 0;
    // After the last slot, unless the user stopped the report.
    virtual void Close(ReportRun&) {}

    // The period's records for the searches; none when the period has no transactions.
    void UseRecords(const RecordView* records) { records_ = records; }

  protected:
    // The account's transactions of the period through the run's merge cursor.
    double PeriodTransactions(ReportRun& run, const Account& account,
                              const RecordVisitor& each = nullptr);

  private:
    const RecordView* records_ = nullptr;
};

}  // namespace ledger
