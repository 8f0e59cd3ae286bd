#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

// Menu choice 2: the file that the terminal sends with [F6]. A file that cannot be opened for
// another reason than its absence starts the program over.
Flow SendSetup(Nattern& n);
// Menu choice 3: the file that the terminal captures into with [F5].
Flow CaptureSetup(Nattern& n);

}  // namespace nattern
