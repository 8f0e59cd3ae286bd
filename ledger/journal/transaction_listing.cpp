/*
 * Prints the transaction file as a report, one line per record from number 1 up, followed by
 * totals. ListTransactions opens the file, begins the report and hands a ReportRun to
 * PrintRecords, which formats each record through ListingLine and gathers the sums in one
 * ListingTotals. PrintTotals prints those sums unless Esc ended the loop early. Either way the
 * files are closed, the page is ejected and the report is ended.
 */
#include "ledger/journal/transaction_listing.h"

#include <string>
#include <vector>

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

// The count must not be negative: the cast would make it a huge size and the string constructor
// would throw.
std::string Blanks(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

// The line of record k, read where it lies in the file; its amount goes to the totals. Built in
// one buffer, each number through the one-value picture: a long listing prints one per record.
std::string ListingLine(const RecordView& records, int k, int account,
                        const std::string& accountName, ListingTotals& totals) {
    std::string line;
    line.reserve(128);
    line += FormatPicture("####", static_cast<double>(k));
    line += "  ";
    line += FormatPicture("####", static_cast<double>(account));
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
    // Both branches fill 28 columns, 14 + 14 or 13 + 15, so the account name starts at the same
    // place on each line. An amount of -12345 cents prints in the right-hand column as 123.45-;
    // zero counts as positive.
    if (amount < 0) {
        totals.negative += amount;
        line.append(14, ' ');
        line += FormatPicture("##,###,###.##-", amount / 100);
    } else {
        totals.positive += amount;
        line += FormatPicture("##,###,###.##", amount / 100);
        line.append(15, ' ');
    }
    line += "  ";
    line += accountName;
    return line;
}

// Each account's name as FindAccount finds it, asked once per account number of the file
// instead of once per record.
class AccountNames {
  public:
    explicit AccountNames(const ChartOfAccounts& chart)
        : chart_(chart), byNumber_(kNumbers, nullptr) {}
    const std::string& Of(int number) {
        if (number <= 0 || number >= kNumbers) {
            return Find(number);
        }
        // Null means not looked up yet. An account missing from the chart is stored too, as a
        // pointer to the empty kNoName, so it is not searched for again. Found names are pointers
        // into the chart, which must stay unchanged while this object is in use.
        const std::string*& name = byNumber_[static_cast<size_t>(number)];
        if (!name) {
            name = &Find(number);
        }
        return *name;
    }

  private:
    const std::string& Find(int number) const {
        static const std::string kNoName;
        int slot = FindAccount(chart_, number);
        return slot == 0 ? kNoName : chart_.Slot(slot).AccountName;
    }

    // Every number an account field can hold above 0.
    static constexpr int kNumbers = 10000;
    const ChartOfAccounts& chart_;
    std::vector<const std::string*> byNumber_;
};

// The lines of the file; false when Esc stopped the listing.
bool PrintRecords(ReportRun& run, ListingTotals& totals, console::Console& con) {
    CompanyBooks& books = run.books;
    int count = books.transactions.RecordCount();
    RecordView records(books.transactions);
    AccountNames names(books.chart);
    for (int k = 1; k <= count; ++k) {
        int account = records.AccountNumber(k);
        run.printer.PrintLine(ListingLine(records, k, account, names.Of(account), totals));
        CountReportLine(run);
        // Asked once the line is printed and counted, so a stop leaves whole lines; Esc taken at
        // the last record still suppresses the totals.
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
        // Leaves no empty file behind; returning before BeginReport also means that no print job
        // is started.
        DiscardEmptyTransactions(books);
        return;
    }
    ShowStopHint(ledger.con);
    ReportRun run{books, ledger.printer, ledger.period, ReportKind::kTransactionListing};
    ledger.printer.BeginReport();
    PrintReportHeading(run);
    ListingTotals totals;
    bool finished = PrintRecords(run, totals, ledger.con);
    // The record loop has ended by here, and the totals need only the sums already gathered.
    books.CloseAllFiles();
    if (finished) {
        PrintTotals(run, totals);
    }
    ledger.printer.EjectPage();
    EndPrintedReport(ledger);
}

}  // namespace ledger
