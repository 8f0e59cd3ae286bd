#pragma once

#include "console/keys.h"
#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// What a function key does wherever the program waits for a key: the menu, a prompt, the
// terminal.
// `key` is an extended key. [F1] restarts the program and [F10] leaves for the menu.
Flow HandleFunctionKey(Nattern& n, console::Key key);

// Switches sending on or off, as [F6] does.
void ToggleSend(console::Console& con, TerminalState& terminal);

}  // namespace nattern
