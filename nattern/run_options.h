#pragma once

#include <string>

#include "nattern/line_settings.h"
#include "nattern/serial/serial_line.h"

namespace nattern {

// What the command line asks for: a run with its defaults, or only a text to print and a status.
struct RunOptions {
    RunDefaults defaults;
    serial::LineOptions line;
    // A ZMODEM sender on the remote starts a receive by itself.
    bool zmodemAutoReceive = true;
    std::string output;
    int status = 0;
};

RunOptions ParseRunOptions(int argc, char** argv);

}  // namespace nattern
