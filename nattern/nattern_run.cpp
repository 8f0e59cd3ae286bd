/*
 * Runs the program as a cycle of start-up, description screen and menu that repeats until a Flow
 * asks for the end. StartUp closes what an earlier round left open and resets the state before the
 * screens use it. The two closing functions share one order, line first, then transfer file, then
 * printer echo; one passes failures on through its Flow, the other drops them.
 */
#include "nattern/nattern_run.h"

#include "nattern/description_screen.h"
#include "nattern/error_report.h"
#include "nattern/menu.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"
#include "nattern/terminal_session.h"
#include "nattern/timing.h"

namespace nattern {

Nattern::Nattern(console::Console& console, console::Printer& printer, serial::SerialLine& line,
                 RunDefaults defaults)
    : con(console), printer(printer), line(line), defaults(std::move(defaults)) {
    // The callback holds this object's address, so the destructor must take it back: the console
    // is only referenced here and can outlive the object.
    con.BeforeEachWait([this] { WriteHeldCapture(*this); });
}

Nattern::~Nattern() {
    con.BeforeEachWait(nullptr);
}

namespace {

void ShowTitle(console::Console& con) {
    con.Locate(10, 36);
    con.SetColour(15, 0);
    con.WriteLine("NATTERN");
    con.Locate(11, 36);
    con.SetColour(31, 0);
    con.WriteLine("=======");
    con.SetColour(7, 0);
    con.WriteLine("");
    con.WriteLine(
        "Please wait while I figure out how fast I'll be thinking during this session...");
    con.WriteLine("");
    con.WriteLine("          ... bear with me, this may take some time ...");
}

Flow StartUp(Nattern& n) {
    n.con.screen().SetFixedBottomRow(true);
    n.con.SetColour(7, 0);
    if (!n.line.AdapterPresent()) {
        n.diagnostic = n.line.Name() + ": no such device (the COM1 setting names the serial line)";
        if (Flow flow = GeneralErrorReport(n, error::kDeviceUnavailable, step::kSetLineWidth);
            !flow.GoesOn()) {
            return flow;
        }
    }
    n.printer.SetWidth(132);
    n.con.Clear();
    if (Flow flow = CloseAllFiles(n, step::kCloseFilesAtStart); !flow.GoesOn()) {
        return flow;
    }
    // Reset only after CloseAllFiles, which needs the old PrinterEcho flag to know whether a
    // printer report must be ended.
    n.terminal = TerminalState{};
    ShowTitle(n.con);
    // Today's machines need no measuring; the title stays up for a moment all the same.
    DelayMs(n.con, 1000);
    // A restart drops the changes made in the parameter editor.
    n.LineSettings = n.defaults.settings;
    return Flow::GoOn();
}

}  // namespace

Flow CloseAllFiles(Nattern& n, int step) {
    n.line.Close();
    if (Flow flow = Attempt(n, step, [&] { n.TransferFile.Close(); }); !flow.GoesOn()) {
        return flow;
    }
    return EndPrinterEcho(n, step);
}

void CloseAllFilesQuietly(Nattern& n) {
    n.line.Close();
    bool echo = n.terminal.PrinterEcho;
    n.terminal.PrinterEcho = false;
    // Nothing can be shown any more: what fails here fails unseen.
    try {
        n.TransferFile.Close();
    } catch (const Failure&) {
    }
    // A try of its own, so a failed file close does not keep the printer's report from being
    // ended.
    try {
        if (echo) {
            n.printer.EndReport();
        }
    } catch (const console::PrinterError&) {
    }
}

int RunNattern(Nattern& n) {
    for (;;) {
        Flow flow = StartUp(n);
        if (flow.GoesOn()) {
            flow = DescriptionScreen(n);
        }
        // The time-out screen offers the menu from anywhere, the start-up sequence included.
        if (flow.GoesOn() || flow == Flow::Menu()) {
            flow = MenuScreen(n, MenuStart::kClearScreen);
        }
        if (flow.to == Flow::To::kEnd) {
            // The run's own text wins over the line's, which is asked for only when there is none.
            if (n.diagnostic.empty()) {
                n.diagnostic = n.line.Diagnostic();
            }
            return flow.exitStatus;
        }
        // Anything else is a restart: the start-up sequence again.
    }
}

}  // namespace nattern
