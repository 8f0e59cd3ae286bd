/*
 * Finds DejaVu Sans Mono through fontconfig and turns the match into a cairo font face. A
 * substitute font is refused, and each failure ends in the same LedgerError from FailNoFont. The
 * caller owns the returned face and releases it with cairo_font_face_destroy.
 */
#include "ledger/pdf/monospace_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

#include "ledger/data/ledger_error.h"

namespace ledger::pdf {
namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

[[noreturn]] void FailNoFont() {
    throw LedgerError(error::kFileNotFound, step::kPrintReport,
                      std::string("the font ") + kFamily +
                          " is not installed (Debian package fonts-dejavu-core)");
}

// fontconfig answers every request with its nearest font; only the family itself will do, since
// the columns must line up.
bool IsTheFamily(FcPattern* match) {
    // The string belongs to the pattern and must not be freed; it is copied for the comparison.
    FcChar8* family = nullptr;
    return FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
           std::string(reinterpret_cast<const char*>(family)) == kFamily;
}

}  // namespace

cairo_font_face_t* DejaVuSansMono() {
    Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(kFamily)));
    if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern)) {
        FailNoFont();
    }
    // fontconfig expects both substitutions to be made on the pattern before FcFontMatch is
    // called.
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    if (!match || result != FcResultMatch || !IsTheFamily(match.get())) {
        FailNoFont();
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match.get());
    // cairo reports failure through the face's status, not by a null pointer. No smart pointer
    // holds the face, so it is released by hand before the throw.
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FailNoFont();
    }
    return face;
}

}  // namespace ledger::pdf
