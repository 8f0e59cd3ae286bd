#pragma once

#include <string>

#include "ledger/data/company.h"
#include "ledger/reports/report_rows.h"

namespace ledger {

// The base of the income statement's percentages: the accounts numbered 1000 to 1999.
struct PercentBase {
    double OpeningBase = 0;  // their carried balances, whatever their type
    double PeriodBase = 0;   // the period's records of those account numbers
};

// Reads the whole TransactionsFile in record order and closes it; an empty file is discarded.
PercentBase ComputePercentBase(CompanyBooks& books);

// The running totals of the income statement, as the statement names them.
struct IncomeTotals {
    double PeriodSubtotal = 0;  // since the last code 11, 12, 13 or 14
    double YearSubtotal = 0;
    double PeriodRunning = 0;  // since the last code 11
    double YearRunning = 0;
};

// Main-menu choice 7: each income-statement account's period and year to date, with their
// percentages of the base, the subtotals and the closing net line.
class IncomeStatement : public ReportRows {
  public:
    void Prepare(ReportRun& run) override;
    bool Row(ReportRun& run, int slot) override;
    void Close(ReportRun& run) override;

  private:
    void PrintIncomeLine(ReportRun& run, const std::string& label, double period, double year);
    void DetailRow(ReportRun& run, const Account& account);
    void SubtotalBlock(ReportRun& run);
    void StartStatement(ReportRun& run, int slot);

    PercentBase base_;
    IncomeTotals totals_;
};

}  // namespace ledger
