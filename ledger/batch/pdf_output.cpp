/*
 * Wraps PDF writing in a captured output; the callback holds copies of path and paper because it
 * runs later.
 */
#include "ledger/batch/pdf_output.h"

namespace ledger::batch {

std::unique_ptr<ReportOutput> PdfOutput(const std::string& path, std::optional<Paper> paper) {
    Paper chosen = paper.value_or(pdf::DefaultPaperSize());
    return std::make_unique<CapturedOutput>(
        [path, chosen](std::string_view bytes) { pdf::WritePdfReport(bytes, path, chosen); });
}

}  // namespace ledger::batch
