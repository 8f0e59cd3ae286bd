#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ledger/batch/batch_request.h"
#include "ledger/batch/report_output.h"

namespace ledger::batch {

// The build has no PDF writer.
struct PdfUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes a report's printer bytes as the PDF file `path` on the paper asked for (the default
// paper when none is), atomically.
using PdfWriter = void (*)(std::string_view printerBytes, const std::string& path,
                           std::optional<Paper> paper);

// The PDF writer of this build, or nothing when it has none.
PdfWriter PdfWriterOfThisBuild();

// The output of --pdf: the report kept aside and written as a PDF once complete;
// PdfUnavailable in a build without a PDF writer.
std::unique_ptr<ReportOutput> PdfOutput(const std::string& path, std::optional<Paper> paper);

}  // namespace ledger::batch
