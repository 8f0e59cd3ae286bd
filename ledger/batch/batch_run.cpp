/*
 * Carries a batch command line from parsing to an exit status. RunBatch parses the arguments, Run
 * picks history, export or print, and every path reads the company's books or hands the request on
 * to the report printer. Failures below are thrown, not returned; RunBatch alone turns them into
 * one line on `err` and a status, so the helpers need no error codes.
 */
#include "ledger/batch/batch_run.h"

#include <exception>
#include <new>

#include "console/printer.h"
#include "ledger/batch/batch_company.h"
#include "ledger/batch/batch_request.h"
#include "ledger/batch/csv_export.h"
#include "ledger/batch/export_text.h"
#include "ledger/batch/history_listing.h"
#include "ledger/batch/hledger_export.h"
#include "ledger/batch/pdf_output.h"
#include "ledger/batch/print_report.h"
#include "ledger/batch/report_output.h"
#include "ledger/data/ledger_error.h"

namespace ledger::batch {
namespace {

// A full disk or a closed pipe on standard output is a failure of the run, not a short text.
void Flush(std::ostream& out) {
    // Streams buffer, so a failed write may show only when the buffer is pushed out; without this
    // check the run could end with status 0 after losing text.
    if (!out.flush()) {
        throw BatchFailure("standard output: cannot write");
    }
}

void Export(const BatchRequest& request, std::ostream& out) {
    CompanyBooks books;
    // The books must be loaded before PeriodRecords is built on them. With request.closed set, the
    // same code below exports a closed period instead of the open one.
    LoadBooksForReading(books, request.company, request.closed);
    PeriodRecords records(books);
    if (request.format == ExportFormat::kCsv) {
        WriteCsvExport(out, books.chart, records);
    } else {
        WriteHledgerExport(out, books.chart, records, request.periodDigits);
    }
    Flush(out);
}

void History(const BatchRequest& request, std::ostream& out) {
    CompanyBooks books;
    // No closed period is passed, since the listing covers them all and needs only the company's
    // files.
    LoadBooksForReading(books, request.company);
    out << HistoryListing(books.files);
    Flush(out);
}

void Run(const BatchRequest& request, std::ostream& out) {
    // History comes first because `print` is false for it too; tested later, it would run as an
    // export.
    if (request.history) {
        History(request, out);
        return;
    }
    if (!request.print) {
        Export(request, out);
        return;
    }
    std::unique_ptr<ReportOutput> output = OutputFor(request, out);
    PrintReport(request, *output);
}

// One line for standard error, naming the company.
int Failed(std::ostream& err, const std::string& company, const std::string& what) {
    err << "ledger: " << company << ": " << what << "\n";
    return kBatchFailed;
}

}  // namespace

int RunBatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Declared outside the try blocks so that the handlers of the second one can still name the
    // company.
    BatchRequest request;
    try {
        request = ParseBatchRequest(arguments);
    } catch (const UsageError& e) {
        // Parsing failed, so no company can be named; the separate status tells a bad command line
        // from a run that failed.
        err << "ledger: " << e.what() << " (see ledger --help)\n";
        return kBatchUsage;
    }
    try {
        Run(request, out);
        return 0;
    } catch (const console::PrinterError& e) {
        // Handlers are tried in order: the errors that carry a number, and bad_alloc with its own
        // wording, must stay ahead of the general std::exception.
        return Failed(err, request.company,
                      std::string(e.what()) + " (error " + std::to_string(e.number()) + ")");
    } catch (const LedgerError& e) {
        return Failed(err, request.company,
                      std::string(e.what()) + " (error " + std::to_string(e.number()) + ")");
    } catch (const std::bad_alloc&) {
        return Failed(err, request.company, "out of memory");
    } catch (const std::exception& e) {
        return Failed(err, request.company, e.what());
    }
}

}  // namespace ledger::batch
