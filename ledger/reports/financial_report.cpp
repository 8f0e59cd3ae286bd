/*
 * Runs one financial report from start to finish. RunFinancialReport picks the rows object for the
 * kind, lets it prepare, finds the period's records and then passes over the chart in slot order,
 * handing over one account at a time. The rows ask PeriodTransactions for an account's amount,
 * which comes from sums made once for the whole file or, for rows that visit records, from a
 * search through the index. Whether the pass completes or stops early, the files are closed and
 * the page is ejected.
 */
#include <memory>
#include <optional>

#include "ledger/data/ledger_error.h"
#include "ledger/data/record_view.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/reports/balance_sheet.h"
#include "ledger/reports/general_ledger.h"
#include "ledger/reports/income_statement.h"
#include "ledger/reports/report_frame.h"
#include "ledger/reports/report_rows.h"

namespace ledger {
namespace {

std::unique_ptr<ReportRows> RowsFor(ReportKind kind) {
    switch (kind) {
        case ReportKind::kBalanceSheet:
            return std::make_unique<BalanceSheet>();
        case ReportKind::kIncomeStatement:
            return std::make_unique<IncomeStatement>();
        case ReportKind::kGeneralLedger:
            return std::make_unique<GeneralLedger>();
        case ReportKind::kTransactionListing:
            break;
    }
    throw LedgerError(error::kIllegalArgument, step::kPrintReport,
                      "the transaction listing is not a financial report");
}

// The file decides, not a flag left from an earlier look at it: lines entered since then are
// part of the period. Only rows that go through the records in order need them sorted.
void FindPeriod(CompanyBooks& books, bool inOrder) {
    IndexOutcome outcome = inOrder ? BuildTransactionIndex(books) : OpenPeriodRecords(books);
    books.NoTransactions = outcome == IndexOutcome::kFileEmpty;
}

// Both codes must be zero: an account of type 0 with position 1 is an ordinary row.
bool LeftOut(const Account& account) {
    return account.AccountType == 0 && account.PositionCode == 0;
}

// True when every slot was visited, false when a row ended the report or Esc stopped it.
bool PassOverChart(ReportRun& run, ReportRows& rows, console::Console& con) {
    const ChartOfAccounts& chart = run.books.chart;
    for (int slot = 1; slot <= chart.AccountCount(); ++slot) {
        if (!LeftOut(chart.Slot(slot)) && rows.Row(run, slot)) {
            return false;
        }
        // Esc during the last account also returns false, so the closing lines are dropped then
        // too.
        if (StopRequested(con)) {
            return false;
        }
    }
    return true;
}

}  // namespace

double ReportRows::PeriodTransactions(ReportRun& run, const Account& account,
                                      const RecordVisitor& each) {
    if (!records_) {
        return 0;
    }
    // The visitor is not called on this path; rows that need single records return true from
    // VisitsRecords, which leaves sums_ null.
    if (sums_) {
        return sums_->Of(account.AccountNumber);
    }
    return SearchAccountTransactions(run.books.index, *records_, run.IndexCursor,
                                     account.AccountNumber, each)
        .sum;
}

void RunFinancialReport(Ledger& ledger, ReportKind kind) {
    ReportRun run{ledger.books, ledger.printer, ledger.period, kind};
    std::unique_ptr<ReportRows> rows = RowsFor(kind);
    // Prepare may close all the files of the books, as the income statement's does, so it has to
    // run before FindPeriod.
    rows->Prepare(run);
    FindPeriod(ledger.books, rows->VisitsRecords());
    ledger.printer.BeginReport();
    PrintReportHeading(run);
    ShowStopHint(ledger.con);
    std::optional<RecordView> records;
    std::optional<AccountSums> sums;
    if (!ledger.books.NoTransactions) {
        records.emplace(ledger.books.transactions);
        if (!rows->VisitsRecords()) {
            sums.emplace(*records, records->RecordCount());
        }
        rows->UseRecords(&*records, sums ? &*sums : nullptr);
        run.IndexCursor = 1;
    }
    if (PassOverChart(run, *rows, ledger.con)) {
        rows->Close(run);
    }
    // The view was built on books.transactions, so it goes before that file is closed.
    records.reset();
    ledger.books.CloseAllFiles();
    ledger.printer.EjectPage();
    EndPrintedReport(ledger);
}

}  // namespace ledger
