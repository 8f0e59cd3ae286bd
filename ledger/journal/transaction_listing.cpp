#include "ledger/journal/transaction_listing.h"

#include <string>

#include "ledger/data/record_view.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"
#include "ledger/reports/report_frame.h"

namespace ledger {
namespace {

struct ListingTotals {
    double positive = 0;  // cents
    double negative = 0;
};

std::string Blanks(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

// The line of record k, read where it lies in the file; its amount goes to the totals.
std::string ListingLine(const RecordView& records, int k, int account,
                        const std::string& accountName, ListingTotals& totals) {
    std::string line = FormatPicture("####", {static_cast<double>(k)});
    line += "  ";
    line += FormatPicture("####", {static_cast<double>(account)});
    line += "  ";
    AppendDateText(line, records.Field(k, kDatePlace));
    line += "  ";
    AppendField(line, records.Field(k, kJournalPlace), kJournalPlace);
    line += ' ';
    AppendField(line, records.Field(k, kCrossReferencePlace), kCrossReferencePlace);
    line += ' ';
    AppendField(line, records.Field(k, kDetailPlace), kDetailPlace);
    line += ' ';
    double amount = records.Amount(k);
    if (amount < 0) {
        totals.negative += amount;
        line += Blanks(14) + FormatPicture("##,###,###.##-", {amount / 100});
    } else {
        totals.positive += amount;
        line += FormatPicture("##,###,###.##", {amount / 100}) + Blanks(15);
    }
    return line + "  " + accountName;
}

const std::string& AccountNameOf(const ChartOfAccounts& chart, int number) {
    static const std::string kNoName;
    int slot = FindAccount(chart, number);
    return slot == 0 ? kNoName : chart.Slot(slot).AccountName;
}

// The lines of the file; false when Esc stopped the listing.
bool PrintRecords(ReportRun& run, ListingTotals& totals, console::Console& con) {
    CompanyBooks& books = run.books;
    int count = books.transactions.RecordCount();
    RecordView records(books.transactions);
    for (int k = 1; k <= count; ++k) {
        int account = records.AccountNumber(k);
        run.printer.PrintLine(
            ListingLine(records, k, account, AccountNameOf(books.chart, account), totals));
        CountReportLine(run);
        if (StopRequested(con)) {
            return false;
        }
    }
    return true;
}

void PrintTotals(ReportRun& run, const ListingTotals& totals) {
    console::Printer& printer = run.printer;
    printer.PrintLine(Blanks(56) + "--------------  -------------");
    CountReportLine(run);
    printer.PrintLine(Blanks(57) + FormatPicture("##,###,###.##  ##,###,###.##-",
                                                 {totals.positive / 100, totals.negative / 100}));
    CountReportLine(run);
    printer.PrintLine(Blanks(56) + "==============  =============");
}

}  // namespace

void ListTransactions(Ledger& ledger) {
    CompanyBooks& books = ledger.books;
    OpenTransactions(books);
    if (books.transactions.Length() == 0) {
        ErrorMessage(ledger, "No transactions of file.");
        DiscardEmptyTransactions(books);
        return;
    }
    ShowStopHint(ledger.con);
    ReportRun run{books, ledger.printer, ledger.period, ReportKind::kTransactionListing};
    ledger.printer.BeginReport();
    PrintReportHeading(run);
    ListingTotals totals;
    bool finished = PrintRecords(run, totals, ledger.con);
    books.CloseAllFiles();
    if (finished) {
        PrintTotals(run, totals);
    }
    ledger.printer.EjectPage();
    EndPrintedReport(ledger);
}

}  // namespace ledger
