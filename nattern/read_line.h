#pragma once

#include <string>

#include "nattern/nattern_run.h"

namespace nattern {

// The line input behind every prompt: echoes what is typed and returns it at Enter, or returns
// the End key's text, the cursor-down key's text or the single character of code 3 at once.
// Function keys are acted on meanwhile, and the entry starts again empty.
std::string ReadLine(Nattern& n);

}  // namespace nattern
