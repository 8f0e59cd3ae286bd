#pragma once

#include "ledger/data/chart.h"
#include "ledger/data/record_view.h"
#include "ledger/reports/account_sums.h"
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
    // True when the rows go through each account's records in the index's order; otherwise
    // they need only each account's sum.
    virtual bool VisitsRecords() const { return false; }

    // The period's records for the searches, and their sums per account when the rows need
    // only those; none when the period has no transactions.
    void UseRecords(const RecordView* records, const AccountSums* sums) {
        records_ = records;
        sums_ = sums;
    }

  protected:
    // The account's transactions of the period through the run's merge cursor.
    double PeriodTransactions(ReportRun& run, const Account& account,
                              const RecordVisitor& each = nullptr);

  private:
    const RecordView* records_ = nullptr;
    const AccountSums* sums_ = nullptr;
};

}  // namespace ledger
