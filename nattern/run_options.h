#pragma once

#include <string>

#include "nattern/line_settings.h"

namespace nattern {

// What the command line asks for: a run with its defaults, or only a text to print and a status.
struct RunOptions {
    RunDefaults defaults;
    std::string output;
    int status = 0;
};

RunOptions ParseRunOptions(int argc, char** argv);

}  // namespace nattern
