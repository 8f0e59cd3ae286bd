#include "ledger/pdf/pdf_report.h"

#include <fcntl.h>
#include <unistd.h>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/pdf/pdf_document.h"
#include "ledger/pdf/printed_pages.h"

namespace ledger::pdf {
namespace {

// A PDF only ever replaces a plain file: a rename over a device, a FIFO or a link to one such as
// /dev/stdout would put the PDF in its place.
void RefuseNonRegularTarget(const std::string& path) {
    if (path.empty()) {
        throw LedgerError(error::kBadFileName, step::kPrintReport, "no file name for the PDF");
    }
    int fd = OpenRegularFile(path, O_RDONLY, path, step::kPrintReport);
    if (fd >= 0) {
        close(fd);
    }
}

}  // namespace

void WritePdfReport(std::string_view printerBytes, const std::string& path, PaperSize paper) {
    RefuseNonRegularTarget(path);
    std::string document;
    try {
        document = PdfDocument(PrintedPages(printerBytes), paper);
    } catch (const LedgerError& failure) {
        throw LedgerError(failure.number(), failure.step(), path + ": " + failure.what());
    }
    std::string fresh =
        WriteTemporaryBeside(path, document, step::kPrintReport, PermissionsFor(path));
    RenameIntoPlace(fresh, path, step::kPrintReport);
    SyncDirectoryOf(path);
}

}  // namespace ledger::pdf
