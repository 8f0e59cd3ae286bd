#pragma once

#include <string>

#include "nattern/nattern_run.h"

namespace nattern {

// What a function key does wherever the program waits for a key: the menu, a prompt, the
// terminal. `key` is a zero byte and the key's scan code.
void HandleFunctionKey(Nattern& n, const std::string& key);

// Switches sending on or off, as [F6] does.
void ToggleSend(Nattern& n);

}  // namespace nattern
