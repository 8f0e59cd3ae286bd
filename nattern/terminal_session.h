#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// Menu choice 4: the console as a terminal on the line, until a function key or a report
// leaves it; where the program goes then.
Flow TerminalSession(Nattern& n);

// Received bytes as the terminal takes them in: captured when capture is on, and shown.
Flow TakeInReceived(Nattern& n, std::string_view block);
// Before the program waits for anything: the capture's records that filled while bytes
// streamed in are written, and each one lost is reported.
void WriteHeldCapture(Nattern& n);

// The break key: the line in the break state for 400 ms; sending and capturing stop.
Flow SendBreak(Nattern& n);

// The debug status line on row 25: the transfer count and the bytes waiting on the line.
Flow StatusLine(Nattern& n);

// The banner at the top of a terminal session, with the time and date it begins.
std::string Banner(bool continues, const console::LocalTime& now);

}  // namespace nattern
