#include "ledger/pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "ledger/data/ledger_error.h"
#include "ledger/pdf/monospace_font.h"

namespace ledger::pdf {
namespace {

// Half an inch all round, inside what any printer can reach.
constexpr double kMargin = 36;
// The type a little smaller than the line pitch, so that the lines stand apart and a reader of
// the text (pdftotext) keeps the report's blank lines.
constexpr double kTypeToPitch = 0.9;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct FaceDeleter {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};

// Where the printer's character cells sit on the sheet.
struct Grid {
    double left;
    double firstBaseline;
    double columnWidth;
    double linePitch;
};

[[noreturn]] void FailCairo(cairo_status_t status) {
    throw LedgerError(error::kDeviceIoError, step::kPrintReport,
                      std::string("cannot make the PDF: ") + cairo_status_to_string(status));
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
}

// The lines fill the height and the type is as large as both the pitch and the width allow; the
// block of columns is centred across the sheet.
Grid SetFont(cairo_t* context, Sheet sheet) {
    std::unique_ptr<cairo_font_face_t, FaceDeleter> face(DejaVuSansMono());
    cairo_set_font_face(context, face.get());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(context, 1);
    cairo_font_extents_t font{};
    cairo_font_extents(context, &font);
    double pitch = (sheet.height - 2 * kMargin) / kPrinterLines;
    double size = std::min(kTypeToPitch * pitch,
                           (sheet.width - 2 * kMargin) / (kPrinterColumns * font.max_x_advance));
    cairo_set_font_size(context, size);
    double columnWidth = font.max_x_advance * size;
    return {(sheet.width - kPrinterColumns * columnWidth) / 2, kMargin + font.ascent * size,
            columnWidth, pitch};
}

// The font's glyph for each code-page-437 character, looked up once for the whole document.
class GlyphTable {
  public:
    explicit GlyphTable(cairo_t* context) {
        cairo_scaled_font_t* font = cairo_get_scaled_font(context);
        for (int ch = 0; ch < 256; ++ch) {
            std::string text = console::Cp437ToUtf8(std::string(1, static_cast<char>(ch)));
            cairo_glyph_t* glyphs = nullptr;
            int count = 0;
            if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), -1, &glyphs, &count,
                                                 nullptr, nullptr,
                                                 nullptr) == CAIRO_STATUS_SUCCESS &&
                count == 1) {
                index_[ch] = glyphs[0].index;
            }
            cairo_glyph_free(glyphs);
        }
    }
    unsigned long operator[](uint8_t ch) const { return index_[ch]; }

  private:
    unsigned long index_[256] = {};
};

// Every printed character at its own cell, so that the blanks between are exact; a page is drawn
// as one run of glyphs, which is what keeps a long report quick to write (the blanks are not
// glyphs: the glyphs are what the writer's time goes on).
void DrawPage(cairo_t* context, const Grid& grid, const GlyphTable& glyphs, const PrintedPage& page,
              std::vector<cairo_glyph_t>& run) {
    run.clear();
    for (size_t line = 0; line < page.size(); ++line) {
        double baseline = grid.firstBaseline + static_cast<double>(line) * grid.linePitch;
        for (const std::string& stroke : page[line].strokes) {
            for (size_t column = 0; column < stroke.size(); ++column) {
                if (stroke[column] != ' ') {
                    run.push_back({glyphs[static_cast<uint8_t>(stroke[column])],
                                   grid.left + static_cast<double>(column) * grid.columnWidth,
                                   baseline});
                }
            }
        }
    }
    cairo_show_glyphs(context, run.data(), static_cast<int>(run.size()));
    cairo_show_page(context);
}

}  // namespace

Sheet LandscapeSheet(PaperSize paper) {
    if (paper == PaperSize::kLetter) {
        return {792, 612};
    }
    return {297 / 25.4 * 72, 210 / 25.4 * 72};
}

std::string PdfDocument(const std::vector<PrintedPage>& pages, PaperSize paper) {
    std::string bytes;
    Sheet sheet = LandscapeSheet(paper);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, sheet.width, sheet.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "ledger");
    {
        std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
        Grid grid = SetFont(context.get(), sheet);
        GlyphTable glyphs(context.get());
        std::vector<cairo_glyph_t> run;
        for (const PrintedPage& page : pages) {
            DrawPage(context.get(), grid, glyphs, page, run);
        }
        if (cairo_status_t status = cairo_status(context.get()); status != CAIRO_STATUS_SUCCESS) {
            FailCairo(status);
        }
    }
    cairo_surface_finish(surface.get());
    if (cairo_status_t status = cairo_surface_status(surface.get());
        status != CAIRO_STATUS_SUCCESS) {
        FailCairo(status);
    }
    return bytes;
}

}  // namespace ledger::pdf
