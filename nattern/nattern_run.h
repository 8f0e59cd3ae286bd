#pragma once

#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "nattern/file_slot.h"
#include "nattern/flow.h"
#include "nattern/line_settings.h"
#include "nattern/serial/serial_line.h"
#include "nattern/terminal_state.h"
#include "nattern/zmodem_start.h"

namespace nattern {

class TerminalView;

// Everything of one run of the terminal program.
struct Nattern {
    Nattern(console::Console& console, console::Printer& printer, serial::SerialLine& line,
            RunDefaults defaults);
    ~Nattern();
    Nattern(const Nattern&) = delete;
    Nattern& operator=(const Nattern&) = delete;

    console::Console& con;
    console::Printer& printer;
    serial::SerialLine& line;
    RunDefaults defaults;
    // A ZMODEM sender on the remote starts a receive by itself; the start is looked for here.
    bool zmodemAutoReceive = true;
    ZmodemStart zmodemStart;
    // A sender's "rz" and carriage return at the end of a block, until the block after it shows
    // whether a transfer starts.
    std::string wakeUpHeld;
    nattern::LineSettings LineSettings;
    TerminalState terminal;
    FileSlot TransferFile;
    // Where the help file is looked for after the current directory.
    std::string helpDirectory;
    // A line for standard error once the screen is closed, when the program ends.
    std::string diagnostic;
    // The terminal's screen while a session runs.
    TerminalView* view = nullptr;
};

// Runs the program from the start-up sequence until it ends; the exit status.
int RunNattern(Nattern& n);

// Closes the line and the transfer file, a capture file with its last record and closing byte;
// a failure is reported with the step's number.
Flow CloseAllFiles(Nattern& n, int step);
// The same when the program is ended by a signal: nothing can be shown any more.
void CloseAllFilesQuietly(Nattern& n);

}  // namespace nattern
