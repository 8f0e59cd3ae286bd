#pragma once

#include <string>

#include "nattern/flow.h"
#include "nattern/nattern_run.h"

namespace nattern {

inline constexpr const char* kHelpFileName = "NATTERN.DOC";

// Pages the help file on the screen, 22 lines at a time.
Flow HelpViewer(Nattern& n);

// Where the help file is: the current directory first, then the help directory of the run.
std::string HelpFilePath(const std::string& helpDirectory);

}  // namespace nattern
