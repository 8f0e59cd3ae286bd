#pragma once

#include "nattern/nattern_run.h"

namespace nattern {

// Menu choice 2: the file that the terminal sends with [F6].
void SendSetup(Nattern& n);
// Menu choice 3: the file that the terminal captures into with [F5].
void CaptureSetup(Nattern& n);

}  // namespace nattern
