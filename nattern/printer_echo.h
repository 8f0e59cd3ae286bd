#pragma once

#include <string_view>

#include "nattern/nattern_run.h"

namespace nattern {

// Sends text to the printer when printer echo is on; a carriage return ends the printer's line.
// A failure is reported under the step's number.
void EchoToPrinter(Nattern& n, std::string_view text, int step);

}  // namespace nattern
