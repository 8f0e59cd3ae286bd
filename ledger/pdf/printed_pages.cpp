#include "ledger/pdf/printed_pages.h"

#include <cstdint>

namespace ledger::pdf {
namespace {

// Whether anything but blanks is printed on the lines.
bool Inked(const PrintedPage& lines) {
    for (const PrintedLine& line : lines) {
        for (const std::string& stroke : line.strokes) {
            if (stroke.find_first_not_of(' ') != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Follows the print head over the bytes.
class PageBuilder {
  public:
    void Take(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            char byte = bytes[i];
            if (byte == '\f') {
                EndPage();
                i = SkipLineEndAfterFormFeed(bytes, i);
            } else if (byte == '\n') {
                EndLine();
            } else if (byte == '\r') {
                column_ = 0;
            } else if (static_cast<uint8_t>(byte) >= 32 && byte != 127) {
                Strike(byte);
            }
        }
    }

    std::vector<PrintedPage> Finish() {
        if (Inked(page_) || Inked({line_}) || pages_.empty()) {
            EndPage();
        }
        return std::move(pages_);
    }

  private:
    // The printer sends CR LF after its form feed; it belongs to the page break, so that every
    // page begins on its top line.
    static size_t SkipLineEndAfterFormFeed(std::string_view bytes, size_t at) {
        return bytes.substr(at + 1, 2) == "\r\n" ? at + 2 : at;
    }

    void Strike(char byte) {
        if (column_ == kPrinterColumns) {
            EndLine();
        }
        std::vector<std::string>& strokes = line_.strokes;
        if (strokes.empty() || static_cast<int>(strokes.back().size()) > column_) {
            strokes.emplace_back();
        }
        strokes.back().resize(column_, ' ');
        strokes.back() += byte;
        ++column_;
    }

    // A line fed past the bottom of a full page lands on the next sheet.
    void EndLine() {
        if (static_cast<int>(page_.size()) == kPrinterLines) {
            pages_.push_back(std::move(page_));
            page_ = {};
        }
        page_.push_back(std::move(line_));
        line_ = {};
        column_ = 0;
    }

    void EndPage() {
        if (!line_.strokes.empty()) {
            EndLine();
        }
        pages_.push_back(std::move(page_));
        page_ = {};
        column_ = 0;
    }

    std::vector<PrintedPage> pages_;
    PrintedPage page_;
    PrintedLine line_;
    int column_ = 0;
};

}  // namespace

std::vector<PrintedPage> PrintedPages(std::string_view bytes) {
    PageBuilder builder;
    builder.Take(bytes);
    return builder.Finish();
}

}  // namespace ledger::pdf
