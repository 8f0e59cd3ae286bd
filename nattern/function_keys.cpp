/*
 * Acts on the function keys for whichever part of the program is waiting for a key.
 * HandleFunctionKey picks the action by scan code and answers with a Flow that the caller must act
 * on, since it can lead to the menu, a restart or the end. The capture and send toggles change the
 * shared TerminalState and print what they did or why they refused. Work that can fail goes
 * through Attempt with the number of its step, and a flow that does not go on is handed back as it
 * came.
 */
#include "nattern/function_keys.h"

#include "nattern/directory_listing.h"
#include "nattern/error_report.h"
#include "nattern/file_transfer.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"
#include "nattern/read_line.h"

namespace nattern {
namespace {

// Capture and sending exclude each other: this refuses while Sending is set, as ToggleSend does
// while Capturing is set, so neither flag can be switched on beside the other. Keep the two tests
// in step.
void ToggleCapture(console::Console& con, TerminalState& terminal) {
    if (!terminal.LinkOpen) {
        con.WriteLine("<Capture toggle ignored -- no communication link>");
    } else if (terminal.Sending) {
        con.WriteLine("<Capture toggle ignored -- 'SEND' already enabled>");
    } else {
        terminal.Capturing = !terminal.Capturing;
        con.Write(terminal.Capturing ? " <Capture on> " : " <Capture off> ");
    }
}

// DTR and RTS are switched over one at a time; a line without modem lines says so.
Flow ToggleModemLine(Nattern& n, serial::ModemLine which, int step) {
    const char* name = which == serial::ModemLine::kDtr ? "DTR" : "RTS";
    if (!n.terminal.LinkOpen) {
        n.con.WriteLine(std::string("<") + name + " toggle ignored -- no communication link>");
        return Flow::GoOn();
    }
    bool on = false;
    Flow switched = Attempt(n, step, [&] { on = n.line.ToggleModemLine(which); });
    if (switched.GoesOn()) {
        n.con.Write(std::string(" <") + name + (on ? " on> " : " off> "));
    }
    return switched;
}

Flow ListDirectory(Nattern& n) {
    n.con.Write("< < filemask? > -->");
    LineEntry mask = ReadLine(n);
    if (!mask.flow.GoesOn()) {
        return mask.flow;
    }
    Flow listed =
        Attempt(n, step::kListDirectory, [&] { WriteDirectoryListing(n.con, mask.text); });
    if (!listed.GoesOn()) {
        return listed;
    }
    n.con.Write("? -->");
    return Flow::GoOn();
}

}  // namespace

void ToggleSend(console::Console& con, TerminalState& terminal) {
    if (!terminal.LinkOpen) {
        con.WriteLine("<Send toggle ignored -- no communications link>");
    } else if (terminal.Capturing) {
        con.WriteLine("<Send toggle ignored -- 'CAPTURE' already enabled>");
    } else {
        terminal.Sending = !terminal.Sending;
        con.Write(terminal.Sending ? " <Send on> " : " <Send off> ");
        // Each switch to on sets SendReady afresh, whatever an earlier send left there; switching
        // off does not touch it.
        if (terminal.Sending) {
            terminal.SendReady = true;
        }
    }
}

Flow HandleFunctionKey(Nattern& n, console::Key key) {
    switch (key.scan) {
        case console::scan::kF1: {
            // The files are closed before the restart, and a closing that leads elsewhere takes
            // precedence over it.
            Flow closed = CloseAllFiles(n, step::kCloseFilesAtRestart);
            return closed.GoesOn() ? Flow::Restart() : closed;
        }
        case console::scan::kF2:
            n.terminal.MaskNext = true;
            return Flow::GoOn();
        case console::scan::kF5:
            ToggleCapture(n.con, n.terminal);
            return Flow::GoOn();
        case console::scan::kF6:
            ToggleSend(n.con, n.terminal);
            return Flow::GoOn();
        case console::scan::kF4:
            return FileTransferKey(n);
        case console::scan::kF7:
            return ToggleModemLine(n, serial::ModemLine::kDtr, step::kSwitchDtr);
        case console::scan::kF11:
            return ToggleModemLine(n, serial::ModemLine::kRts, step::kSwitchRts);
        case console::scan::kF9:
            return ListDirectory(n);
        case console::scan::kF10:
            n.con.Clear();
            return Flow::Menu();
        case console::scan::kF12:
            return TogglePrinterEcho(n);
        default:
            return Flow::GoOn();
    }
}

}  // namespace nattern
