#include "ledger/journal/transaction_listing.h"

#include <string>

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

std::string ListingLine(const TransactionRecord& record, int k, const std::string& accountName,
                        ListingTotals& totals) {
    const std::string& date = record.DateField;
    std::string line = FormatPicture("####", {static_cast<double>(k)}) + "  " +
                       FormatPicture("####", {static_cast<double>(record.AccountNumber())}) + "  " +
                       date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2) +
                       "  " + record.JournalCode + " " + record.CrossReference + " " +
                       record.Detail + " ";
    double amount = record.Amount();
    if (amount < 0) {
        totals.negative += amount;
        line += Blanks(14) + FormatPicture("##,###,###.##-", {amount / 100});
    } else {
        totals.positive += amount;
        line += FormatPicture("##,###,###.##", {amount / 100}) + Blanks(15);
    }
    return line + "  " + accountName;
}

std::string AccountNameOf(const Ledger& ledger, int number) {
    int slot = FindAccount(ledger.books.chart, number);
    return slot == 0 ? "" : ledger.books.chart.Slot(slot).AccountName;
}

// The lines of the file; false when Esc stopped the listing.
bool PrintRecords(ReportRun& run, ListingTotals& totals) {
    CompanyBooks& books = run.ledger.books;
    int count = books.transactions.RecordCount();
    for (int k = 1; k <= count; ++k) {
        TransactionRecord record = ReadTransaction(books, k);
        std::string name = AccountNameOf(run.ledger, record.AccountNumber());
        run.ledger.printer.PrintLine(ListingLine(record, k, name, totals));
        CountReportLine(run);
        if (StopRequested(run.ledger)) {
            return false;
        }
    }
    return true;
}

void PrintTotals(ReportRun& run, const ListingTotals& totals) {
    console::Printer& printer = run.ledger.printer;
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
    ShowStopHint(ledger);
    ReportRun run{ledger, ReportKind::kTransactionListing};
    ledger.printer.BeginReport();
    PrintReportHeading(run);
    ListingTotals totals;
    bool finished = PrintRecords(run, totals);
    books.CloseAllFiles();
    if (finished) {
        PrintTotals(run, totals);
    }
    ledger.printer.EjectPage();
    ledger.printer.EndReport();
}

}  // namespace ledger
