#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ledger::pdf {

enum class PaperSize { kA4, kLetter };

// The paper of the PAPERSIZE setting or /etc/papersize ("a4", "letter"), else A4.
PaperSize DefaultPaperSize();

// Nothing, or the paper size named by "a4" / "letter".
std::optional<PaperSize> PaperSizeNamed(std::string_view name);

// Writes the printer byte stream of a report (CR LF line ends, byte 12 starting a new page,
// up to 132 columns and 66 lines a page) as a PDF: landscape pages in a monospaced font,
// each form feed ending a page, no empty page after the report's final form feed. Written to
// a temporary name beside `path` and renamed, so a failed run leaves no half PDF. Throws
// ledger::LedgerError (a std::runtime_error) with a clear message on failure.
void WritePdfReport(std::string_view printerBytes, const std::string& path, PaperSize paper);

}  // namespace ledger::pdf
