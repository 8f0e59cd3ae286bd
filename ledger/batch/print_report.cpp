#include "ledger/batch/print_report.h"

#include <sys/stat.h>

#include "console/console.h"
#include "console/headless_device.h"
#include "ledger/batch/batch_company.h"
#include "ledger/data/file_services.h"
#include "ledger/frame/startup.h"
#include "ledger/journal/transaction_listing.h"
#include "ledger/reports/report_frame.h"

namespace ledger::batch {
namespace {

constexpr int kPrinterWidth = 132;

ReportKind KindOf(BatchReport report) {
    switch (report) {
        case BatchReport::kBalanceSheet:
            return ReportKind::kBalanceSheet;
        case BatchReport::kIncomeStatement:
            return ReportKind::kIncomeStatement;
        case BatchReport::kGeneralLedger:
            return ReportKind::kGeneralLedger;
        case BatchReport::kListing:
            break;
    }
    return ReportKind::kTransactionListing;
}

// The listing of an empty period is the screen's "No transactions of file." and no report.
void RequireTransactions(const CompanyBooks& books) {
    const std::string& name = books.files.TransactionsFile;
    std::string path;
    struct stat st {};
    if (!ResolveFileName(name, path) || stat(path.c_str(), &st) != 0 || st.st_size == 0) {
        throw BatchFailure(name + ": No transactions of file.");
    }
}

void Print(Ledger& ledger, BatchReport report) {
    if (report == BatchReport::kListing) {
        RequireTransactions(ledger.books);
        ListTransactions(ledger);
    } else {
        RunFinancialReport(ledger, KindOf(report));
    }
}

}  // namespace

void PrintReport(const BatchRequest& request, ReportOutput& output) {
    // A console without a keyboard: the stop check never finds a key, the stop hint goes to
    // text memory that is never shown, and its clock never waits.
    console::HeadlessDevice noKeyboard;
    console::Console con(noKeyboard);
    Ledger ledger(con, output.printer());
    ledger.printer.SetWidth(kPrinterWidth);
    ledger.con.SetColour(7, 0);
    if (!SetPeriodEnd(ledger, request.periodDigits)) {
        throw BatchFailure("period date " + request.periodDigits + " cannot be formed");
    }
    LoadBooksForReading(ledger.books, request.company, request.closed);
    try {
        Print(ledger, request.report);
    } catch (const console::ScriptExhausted&) {
        throw BatchFailure("the report waited for a key, and there is no keyboard");
    }
    ledger.books.CloseAllFiles();
    output.Finish();
}

}  // namespace ledger::batch
