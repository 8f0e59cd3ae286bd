#include "ledger/reports/general_ledger.h"

#include <string>

#include "ledger/frame/picture.h"

namespace ledger {
namespace {

void PrintBalanceForward(ReportRun& run, const Account& account) {
    std::string line =
        FormatPicture("\\  \\ \\                            \\           Balance Forward   ",
                      {std::to_string(account.AccountNumber), account.AccountName});
    PrintReportLine(run, line + AmountColumn(account.Balance));
}

void PrintTotalLine(ReportRun& run, const Account& account, double period) {
    PrintReportLine(run, "  " + TextColumn("   Total " + account.AccountName, 46) +
                             AmountColumn(period) + AmountColumn(account.Balance + period));
}

// MM-DD-YY from the stored MMDDYY.
std::string LedgerDate(const std::string& date) {
    return date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2);
}

}  // namespace

void PrintLedgerLine(ReportRun& run, const TransactionRecord& record) {
    std::string text = "     " + LedgerDate(record.DateField) + "  " + record.JournalCode + " " +
                       record.CrossReference + "  " + record.Detail;
    PrintReportLine(run, TextColumn(text, 46) + "  " + AmountColumn(record.Amount()));
}

bool GeneralLedger::Row(ReportRun& run, int slot) {
    const Account& account = run.ledger.books.chart.Slot(slot);
    if (!IsDetailAccount(account)) {
        return false;
    }
    PrintBalanceForward(run, account);
    double period = PeriodTransactions(
        run, account, [&run](const TransactionRecord& record) { PrintLedgerLine(run, record); });
    PrintTotalLine(run, account, period);
    PrintBlankLine(run);
    LedgerTotal += period;
    return false;
}

void GeneralLedger::Close(ReportRun& run) {
    PrintBlankLine(run);
    PrintReportLine(run, TextColumn("", 46) + std::string(18, ' ') + AmountColumn(LedgerTotal));
}

}  // namespace ledger
