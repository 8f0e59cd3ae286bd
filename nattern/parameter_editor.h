#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// Menu choice 5: the parameter list, each parameter kept or overtyped, and the confirmation.
// Returns with the screen cleared.
Flow EditLineSettings(Nattern& n);

}  // namespace nattern
