/*
 * Prints the balance sheet one chart row at a time, choosing the layout by the row's account type.
 * Detail rows add their amount to four running totals; heading rows print and clear the totals
 * that end there; the net-income row brings in the period's result and closes the sheet. The
 * totals live in the object between calls, so rows must arrive in chart order.
 */
#include "ledger/reports/balance_sheet.h"

#include <string>

namespace ledger {
namespace {

// The amount column of a second-column line starts at printer column 63.
const std::string kColumnTwoIndent(62, ' ');

void PrintAmountLine(ReportRun& run, const Account& account, double amount) {
    // The text takes 2 + 30 + 1 + 4 = 37 columns and is padded to 46, where the first amount
    // column begins.
    std::string text = "  " + TextColumn(account.AccountName, 30) + " " +
                       TextColumn(std::to_string(account.AccountNumber), 4);
    PrintReportLine(run, TextColumn(text, 46) + AmountColumn(amount));
}

void PrintColumnOneTotal(ReportRun& run, double total) {
    // 46 blanks and the 16 characters of the rule put the total at column 63, in line with the
    // second column.
    PrintReportLine(run, std::string(46, ' ') + "  ------------- " + AmountColumn(total));
}

void PrintColumnTwoRule(ReportRun& run) {
    PrintReportLine(run, kColumnTwoIndent + "  -------------");
}

void PrintColumnTwoDoubleRule(ReportRun& run) {
    PrintReportLine(run, kColumnTwoIndent + "  =============");
}

void PrintColumnTwoAmount(ReportRun& run, double total) {
    PrintReportLine(run, kColumnTwoIndent + AmountColumn(total));
}

void PrintNetLine(ReportRun& run, const std::string& label, double amount) {
    PrintReportLine(run, TextColumn(label, 46) + AmountColumn(amount));
}

}  // namespace

// The result is true at the net-income row alone, which tells the caller that the sheet is
// finished.
bool BalanceSheet::Row(ReportRun& run, int slot) {
    const Account& account = run.books.chart.Slot(slot);
    switch (account.AccountType) {
        case 0:
            DetailRow(run, account);
            break;
        case 1:
            PrintAccountNameLine(run, slot);
            PrintBlankLine(run);
            break;
        case 2:
            PrintAccountNameLine(run, slot);
            break;
        case 3:
            SectionEnd(run);
            PrintBlankLine(run);
            PrintAccountNameLine(run, slot);
            break;
        case 4:
            MajorEnd(run, slot);
            break;
        case 5:
            GroupEnd(run, slot);
            break;
        case 11:
            NetIncomeRow(run);
            return true;
        // Other types, such as the income accounts of code 10, neither print nor count here.
        default:
            break;
    }
    return false;
}

void BalanceSheet::DetailRow(ReportRun& run, const Account& account) {
    double amount = account.Balance + PeriodTransactions(run, account);
    totals_.SectionTotal += amount;
    totals_.GroupTotal += amount;
    totals_.MajorTotal += amount;
    totals_.BalanceSum += amount;
    PrintAmountLine(run, account, amount);
}

void BalanceSheet::SectionEnd(ReportRun& run) {
    // Printed before it is cleared. Group and major ends call this first, so their last section
    // shows its total ahead of theirs.
    PrintColumnOneTotal(run, totals_.SectionTotal);
    totals_.SectionTotal = 0;
}

// The major total closes the page; the account's name heads the next one.
void BalanceSheet::MajorEnd(ReportRun& run, int slot) {
    SectionEnd(run);
    PrintColumnTwoRule(run);
    PrintColumnTwoAmount(run, totals_.MajorTotal);
    // A major end also ends the group, so both totals restart. BalanceSum runs on, because the net
    // result needs the detail amounts of all majors.
    totals_.GroupTotal = 0;
    totals_.MajorTotal = 0;
    PrintColumnTwoDoubleRule(run);
    run.printer.EjectPage();
    PrintReportHeading(run);
    PrintAccountNameLine(run, slot);
    PrintBlankLine(run);
}

void BalanceSheet::GroupEnd(ReportRun& run, int slot) {
    SectionEnd(run);
    PrintColumnTwoRule(run);
    PrintColumnTwoAmount(run, totals_.GroupTotal);
    totals_.GroupTotal = 0;
    PrintColumnTwoRule(run);
    PrintBlankLine(run);
    PrintAccountNameLine(run, slot);
    PrintBlankLine(run);
}

// The books balance once the period's result is added: the closing totals show it.
void BalanceSheet::NetIncomeRow(ReportRun& run) {
    // Subtracting from 0 gives plain zero for a zero sum, where a unary minus would give negative
    // zero.
    double net = 0 - totals_.BalanceSum;
    // Credits are negative, so a profit leaves the detail rows with a positive sum: 20000 prints
    // as Net Income 200.00-. A sum of exactly zero takes the Net Loss label.
    PrintNetLine(run, totals_.BalanceSum > 0 ? "      Net Income" : "      Net Loss", net);
    // The net goes into the totals before they print. With claims of -30000 and a net of -20000
    // the closing major total is 500.00-, matching assets of 500.00.
    totals_.SectionTotal += net;
    totals_.GroupTotal += net;
    totals_.MajorTotal += net;
    totals_.BalanceSum = 0;
    PrintColumnOneTotal(run, totals_.SectionTotal);
    PrintColumnTwoRule(run);
    PrintColumnTwoAmount(run, totals_.GroupTotal);
    PrintColumnTwoRule(run);
    PrintColumnTwoAmount(run, totals_.MajorTotal);
    PrintColumnTwoDoubleRule(run);
}

}  // namespace ledger
