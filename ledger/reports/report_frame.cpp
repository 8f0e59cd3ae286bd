#include "ledger/reports/report_frame.h"

#include <algorithm>

#include "console/keys.h"
#include "ledger/frame/picture.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

// A fresh heading counts as three lines; the page is full after the 56th body line.
constexpr int kHeadingLineCount = 3;
constexpr int kFullPageLineCount = 59;

// Leading blanks that centre the title on an 80-column heading; a title wider than that
// starts at the margin.
std::string CentredTitle(const std::string& title) {
    long long blanks = RoundHalfAway(40 - static_cast<double>(title.size()) / 2);
    return std::string(static_cast<size_t>(std::max(0LL, blanks)), ' ') + title;
}

void PrintHeadingLines(console::Printer& printer, std::string_view first, std::string_view second,
                       std::string_view third, std::string_view fourth) {
    printer.PrintLine(first);
    printer.PrintLine(second);
    printer.PrintLine(third);
    printer.PrintLine(fourth);
}

}  // namespace

void PrintReportHeading(ReportRun& run) {
    const std::string& title = run.books.CompanyTitle;
    const PeriodTexts& period = run.period;
    console::Printer& printer = run.printer;
    switch (run.kind) {
        case ReportKind::kTransactionListing:
            // The rule fills the printer line, so the printer ends it once by itself.
            PrintHeadingLines(printer, title, "Transaction Listing", period.periodLine,
                              std::string(132, '-'));
            break;
        case ReportKind::kGeneralLedger:
            PrintHeadingLines(printer, title, "General Ledger", period.periodLine,
                              std::string(80, '-'));
            break;
        case ReportKind::kBalanceSheet:
            PrintHeadingLines(printer, CentredTitle(title), std::string(34, ' ') + "Balance Sheet",
                              std::string(29, ' ') + period.balanceSheetDateLine, "");
            break;
        case ReportKind::kIncomeStatement:
            PrintHeadingLines(printer, CentredTitle(title),
                              std::string(32, ' ') + "Income Statement",
                              std::string(21, ' ') + period.incomeStatementDateLine, "");
            break;
    }
    run.LineCount = kHeadingLineCount;
}

void CountReportLine(ReportRun& run) {
    ++run.LineCount;
    if (run.LineCount < kFullPageLineCount) {
        return;
    }
    run.printer.EjectPage();
    PrintReportHeading(run);
}

void ShowStopHint(console::Console& con) {
    con.Locate(12, 27);
    con.Write("Press ");
    con.SetColour(0, 7);
    con.Write(" Esc ");
    con.SetColour(7, 0);
    con.Write(" to stop printing.");
    con.Locate(13, 1);
}

// Looked for after every line or account: it must neither draw the screen nor ask the
// terminal each time, and still see the key at once.
bool StopRequested(console::Console& con) {
    std::optional<console::Key> key = con.PollKey();
    return key && *key == console::Key::Char(console::kEsc);
}

void PrintAccountNameLine(ReportRun& run, int slot) {
    const Account& account = run.books.chart.Slot(slot);
    int column = std::max<int>(1, account.PositionCode);
    PrintReportLine(run, std::string(static_cast<size_t>(column - 1), ' ') + account.AccountName);
}

void PrintReportLine(ReportRun& run, std::string_view text) {
    run.printer.PrintLine(text);
    CountReportLine(run);
}

void PrintBlankLine(ReportRun& run) {
    PrintReportLine(run, "");
}

std::string AmountColumn(double cents) {
    return FormatPicture("  ##,###,###.##-", cents / 100);
}

// The text field "\  \" of the width, without forming its picture for every line.
std::string TextColumn(std::string_view text, int width) {
    std::string column(text.substr(0, static_cast<size_t>(width)));
    column.resize(static_cast<size_t>(width), ' ');
    return column;
}

}  // namespace ledger
