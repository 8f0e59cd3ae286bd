#pragma once

#include <cstdint>
#include <string_view>

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// Shows a character of the terminal in the colour of its source: plain, in debug form, or
// masked; and on the printer when printer echo is on.
Flow ShowChar(Nattern& n, uint8_t code);

// Shows what goes out on the line in half duplex: each byte as ShowChar shows it, backspace and
// delete as ScreenBackspace.
Flow ShowSent(Nattern& n, std::string_view bytes);

// Shows a block received from the line: each byte as ShowChar shows it, backspace and delete
// as ScreenBackspace.
Flow ShowReceived(Nattern& n, std::string_view bytes);

// Erases the column before the cursor, unless the cursor is in the first column.
void ScreenBackspace(console::Console& con);

}  // namespace nattern
