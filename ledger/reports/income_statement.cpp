/*
 * Prints the income statement with a period and a year column, each followed by its percentage of
 * a base. Prepare works out the bases before any line is printed, since even the first line needs
 * them. Row then acts on the account type: details print and add to the totals, other types print
 * headings or close a group. Subtotals restart after each group while the running totals carry on
 * to the net result in Close.
 */
#include "ledger/reports/income_statement.h"

#include "ledger/data/record_view.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/picture.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

// The upper end is open: 1000 and 1999 count, 2000 does not.
bool InBaseRange(int accountNumber) {
    return accountNumber >= 1000 && accountNumber < 2000;
}

std::string PercentColumn(double value, double base) {
    // A zero base prints as 0.00 instead of dividing by it. Income is a credit, so value and base
    // are normally both negative and the percentage comes out positive: -1500 of -1500 is 100.00.
    float percent = base == 0 ? 0.0f : PercentOf(value, base);
    return FormatPicture(" ###.## ", {Single{percent}});
}

// Under the period and year columns, each with its percentage.
std::string IncomeRule(const std::string& amountRule, const std::string& percentRule) {
    // 31 + 15 + 8 + 1 = 55, the column where the year amount starts.
    return std::string(31, ' ') + amountRule + percentRule + " " + amountRule + percentRule;
}

void PrintIncomeRule(ReportRun& run) {
    PrintReportLine(run, IncomeRule("  -------------", "  ------"));
}

void PrintIncomeDoubleRule(ReportRun& run) {
    PrintReportLine(run, IncomeRule("  =============", "  ======"));
}

// "NET " with the period's result, "/", and the year's: a debit balance is a loss.
std::string NetLabel(double periodRunning, double yearRunning) {
    // A result of exactly zero reads INCOME. The halves are chosen separately, so "NET
    // LOSS/INCOME" is possible.
    return std::string("NET ") + (periodRunning > 0 ? "LOSS/" : "INCOME/") +
           (yearRunning > 0 ? "LOSS" : "INCOME");
}

}  // namespace

PercentBase ComputePercentBase(CompanyBooks& books) {
    PercentBase base;
    for (const Account& account : books.chart.accounts) {
        if (InBaseRange(account.AccountNumber)) {
            base.OpeningBase += account.Balance;
        }
    }
    OpenTransactions(books);
    if (books.transactions.Length() == 0) {
        DiscardEmptyTransactions(books);
        // PeriodBase is still 0 here, so the period percentages print as 0.00 while the year's
        // rest on the opening balances alone.
        return base;
    }
    {
        // The inner block ends the view before CloseAllFiles closes the file it reads.
        RecordView records(books.transactions);
        for (int k = 1; k <= records.RecordCount(); ++k) {
            if (InBaseRange(records.AccountNumber(k))) {
                base.PeriodBase += records.Amount(k);
            }
        }
    }
    books.CloseAllFiles();
    return base;
}

void IncomeStatement::Prepare(ReportRun& run) {
    base_ = ComputePercentBase(run.books);
}

bool IncomeStatement::Row(ReportRun& run, int slot) {
    const Account& account = run.books.chart.Slot(slot);
    switch (account.AccountType) {
        case 10:
            DetailRow(run, account);
            break;
        case 11:
            StartStatement(run, slot);
            break;
        case 12:
            SubtotalBlock(run);
            PrintBlankLine(run);
            PrintAccountNameLine(run, slot);
            break;
        case 13:
            SubtotalBlock(run);
            // The running totals hold everything since the statement's start, not just the group
            // closed above.
            PrintIncomeLine(run, "GROSS PROFIT", totals_.PeriodRunning, totals_.YearRunning);
            PrintBlankLine(run);
            PrintAccountNameLine(run, slot);
            break;
        case 14:
            SubtotalBlock(run);
            PrintIncomeLine(run, account.AccountName, totals_.PeriodRunning, totals_.YearRunning);
            PrintIncomeRule(run);
            break;
        case 15:
            // Unlike type 12, this heading closes no group: the subtotals carry on across it.
            PrintBlankLine(run);
            PrintAccountNameLine(run, slot);
            break;
        default:
            break;
    }
    return false;
}

void IncomeStatement::Close(ReportRun& run) {
    SubtotalBlock(run);
    PrintIncomeLine(run, NetLabel(totals_.PeriodRunning, totals_.YearRunning),
                    totals_.PeriodRunning, totals_.YearRunning);
    PrintIncomeDoubleRule(run);
}

void IncomeStatement::PrintIncomeLine(ReportRun& run, const std::string& label, double period,
                                      double year) {
    // The year's base is opening plus period: with -50000 and -2500 the year is measured against
    // -52500, the period against -2500.
    PrintReportLine(run, TextColumn(label, 31) + AmountColumn(period) +
                             PercentColumn(period, base_.PeriodBase) + AmountColumn(year) +
                             PercentColumn(year, base_.OpeningBase + base_.PeriodBase));
}

void IncomeStatement::DetailRow(ReportRun& run, const Account& account) {
    double period = PeriodTransactions(run, account);
    // The stored balance is the opening one, so the period is added for the year: -3000 with -999
    // gives -3999, printed as 39.99-.
    double year = account.Balance + period;
    std::string label =
        "  " + TextColumn(account.AccountName, 24) + " " + std::to_string(account.AccountNumber);
    PrintIncomeLine(run, label, period, year);
    totals_.PeriodSubtotal += period;
    totals_.PeriodRunning += period;
    totals_.YearSubtotal += year;
    totals_.YearRunning += year;
}

void IncomeStatement::SubtotalBlock(ReportRun& run) {
    PrintIncomeRule(run);
    PrintIncomeLine(run, "", totals_.PeriodSubtotal, totals_.YearSubtotal);
    // Cleared only after printing, so the next group starts from zero; the running totals are left
    // alone.
    totals_.PeriodSubtotal = 0;
    totals_.YearSubtotal = 0;
    PrintIncomeRule(run);
}

// Code 11 heads the income statement: every total starts from it.
void IncomeStatement::StartStatement(ReportRun& run, int slot) {
    PrintAccountNameLine(run, slot);
    // Details in slots before this heading have already printed their own lines, but their amounts
    // drop out of the subtotals and the net result here.
    totals_ = IncomeTotals{};
}

}  // namespace ledger
