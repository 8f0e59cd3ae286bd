#pragma once

#include <string>

#include "ledger/pdf/pdf_report.h"

namespace ledger::pdf {

// The paper named by the setting (may be null) or else by the first name in the file, in the
// manner of /etc/papersize; A4 when neither names a size known here.
PaperSize PaperSizeFrom(const char* setting, const std::string& papersizeFile);

}  // namespace ledger::pdf
