/*
 * Prints the general ledger as one block for each detail account: the balance forward, the
 * transactions, then a total line with the ending balance. Row adds each account's period amount
 * to LedgerTotal, which Close prints after the last block. Amounts are in cents until AmountColumn
 * formats them.
 */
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

}  // namespace

void PrintLedgerLine(ReportRun& run, const RecordView& records, int k) {
    // One buffer for the whole line: a long ledger prints one of these per record.
    constexpr size_t kTextWidth = 46;
    std::string line;
    line.reserve(80);
    line += "     ";
    AppendDateText(line, records.Field(k, kDatePlace));
    line += "  ";
    AppendField(line, records.Field(k, kJournalPlace), kJournalPlace);
    line += ' ';
    AppendField(line, records.Field(k, kCrossReferencePlace), kCrossReferencePlace);
    line += "  ";
    AppendField(line, records.Field(k, kDetailPlace), kDetailPlace);
    // Pads a short line so that the amount lines up. A six-character cross reference and a full
    // detail fill it exactly: 5+8+2+2+1+6+2+20 = 46.
    line.resize(kTextWidth, ' ');
    line += "  ";
    line += AmountColumn(records.Amount(k));
    PrintReportLine(run, line);
}

bool GeneralLedger::Row(ReportRun& run, int slot) {
    const Account& account = run.books.chart.Slot(slot);
    if (!IsDetailAccount(account)) {
        return false;
    }
    PrintBalanceForward(run, account);
    // The transaction lines print during this call, while the sum is being made, so the balance
    // forward must come before it and the total after.
    double period = PeriodTransactions(run, account, [&run](const RecordView& records, int k) {
        PrintLedgerLine(run, records, k);
    });
    PrintTotalLine(run, account, period);
    PrintBlankLine(run);
    LedgerTotal += period;
    return false;
}

void GeneralLedger::Close(ReportRun& run) {
    PrintBlankLine(run);
    // 46 + 18 = 64 puts the sum under the ending balances, not under the period amounts at column
    // 48.
    PrintReportLine(run, TextColumn("", 46) + std::string(18, ' ') + AmountColumn(LedgerTotal));
}

}  // namespace ledger
