#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ledger/batch/batch_request.h"
#include "ledger/batch/report_output.h"

namespace ledger::batch {

// The output of --pdf: the report kept aside and written as a PDF once complete, on the paper
// asked for or else the system's default paper.
std::unique_ptr<ReportOutput> PdfOutput(const std::string& path, std::optional<Paper> paper);

}  // namespace ledger::batch
