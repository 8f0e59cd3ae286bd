#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledger::pdf {

inline constexpr int kPrinterColumns = 132;
inline constexpr int kPrinterLines = 66;

// One printed line: the code-page-437 text from the left margin, and, for each carriage return
// without a line feed, the text struck over it from the left margin again.
struct PrintedLine {
    std::vector<std::string> strokes;
};

using PrintedPage = std::vector<PrintedLine>;

// The pages the printer puts the bytes on. A form feed ends a page (the line end the printer
// sends with it included); a page that runs past the last line goes on to the next sheet, as
// continuous paper does, and so does a line past the last column. Other control codes do not
// print. Nothing after the final form feed but line ends adds no page; an empty stream is one
// blank page.
std::vector<PrintedPage> PrintedPages(std::string_view bytes);

}  // namespace ledger::pdf
