#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// The description of the menu choices and of the current line parameters, with the way into
// the help file.
Flow DescriptionScreen(Nattern& n);

}  // namespace nattern
