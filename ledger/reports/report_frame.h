#pragma once

#include <string>
#include <string_view>

#include "ledger/frame/ledger_state.h"

namespace ledger {

enum class ReportKind { kTransactionListing, kBalanceSheet, kIncomeStatement, kGeneralLedger };

// One printed report in progress: what it prints from, its kind, the lines on the current page
// and the merge cursor into the TransactionIndex.
struct ReportRun {
    CompanyBooks& books;
    console::Printer& printer;
    const PeriodTexts& period;
    ReportKind kind;
    int LineCount = 0;
    int IndexCursor = 1;
};

// The four heading lines of the kind; LineCount becomes 3.
void PrintReportHeading(ReportRun& run);
// After every body line: a full page (56 body lines) gets a form feed and a fresh heading.
void CountReportLine(ReportRun& run);
// "Press  Esc  to stop printing." at row 12, column 27.
void ShowStopHint(console::Console& con);
// Takes at most one waiting key; true when it is Esc.
bool StopRequested(console::Console& con);
// The account's name from column PositionCode, then CountReportLine.
void PrintAccountNameLine(ReportRun& run, int slot);

// A body line of the report, then CountReportLine.
void PrintReportLine(ReportRun& run, std::string_view text);
void PrintBlankLine(ReportRun& run);

// The report amount column: cents shown as "  ##,###,###.##-".
std::string AmountColumn(double cents);
// A text field of the given width: the text at the left, padded with blanks or cut.
std::string TextColumn(std::string_view text, int width);

// Main-menu choices 6, 7 and 8: one pass over the chart with the index cursor.
void RunFinancialReport(Ledger& ledger, ReportKind kind);

}  // namespace ledger
