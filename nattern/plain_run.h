#pragma once

#include <string_view>

#include "console/text_screen.h"

namespace nattern {

// Draws a run in the plain form of the terminal, the way a byte after byte show would leave the
// screen: codes above 30 but 127 as glyphs in the screen's colours, a carriage return ending the
// row, backspace and delete erasing the column before the cursor in 7 on 0, and all other codes
// not shown. The rows are written on a strip below the screen and scroll up together, each row
// that scrolls away still told to the screen's onScrolledOff, instead of the whole screen being
// moved for each one. The screen's colours are those of the run's glyphs.
void DrawPlainRun(console::TextScreen& screen, std::string_view bytes);

}  // namespace nattern
