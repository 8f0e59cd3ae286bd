#pragma once

#include <string_view>

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// Sends text to the printer when printer echo is on; a carriage return ends the printer's line.
// A failure is reported under the step's number.
Flow EchoToPrinter(Nattern& n, std::string_view text, int step);

// Printer echo on or off; each time it is on is one job of the printer, so that a printer
// command prints it when echo goes off.
Flow TogglePrinterEcho(Nattern& n);
// Echo off, its job ended; a failure is reported under the step's number.
Flow EndPrinterEcho(Nattern& n, int step);

}  // namespace nattern
