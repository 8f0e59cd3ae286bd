#pragma once

#include <cairo.h>

namespace ledger::pdf {

// The system's DejaVu Sans Mono, found through fontconfig, as a new reference the caller
// destroys. Throws LedgerError when the font is not installed.
cairo_font_face_t* DejaVuSansMono();

}  // namespace ledger::pdf
