#include "ledger/batch/pdf_output.h"

namespace ledger::batch {

// The one place where a PDF writer is plugged in.
PdfWriter PdfWriterOfThisBuild() {
    return nullptr;
}

std::unique_ptr<ReportOutput> PdfOutput(const std::string& path, std::optional<Paper> paper) {
    PdfWriter write = PdfWriterOfThisBuild();
    if (write == nullptr) {
        throw PdfUnavailable("--pdf: PDF output is not available in this build");
    }
    return std::make_unique<CapturedOutput>(
        [write, path, paper](std::string_view bytes) { write(bytes, path, paper); });
}

}  // namespace ledger::batch
