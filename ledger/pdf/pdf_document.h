#pragma once

#include <string>
#include <vector>

#include "ledger/pdf/pdf_report.h"
#include "ledger/pdf/printed_pages.h"

namespace ledger::pdf {

// The width and height of a landscape sheet of the paper, in points.
struct Sheet {
    double width;
    double height;
};
Sheet LandscapeSheet(PaperSize paper);

// The bytes of a PDF with one landscape sheet of the paper for each printed page, the printer's
// columns and lines filling it within the margins. Throws LedgerError when it cannot be made.
std::string PdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper);

}  // namespace ledger::pdf
