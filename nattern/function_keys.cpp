#include "nattern/function_keys.h"

#include "nattern/directory_listing.h"
#include "nattern/error_report.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"
#include "nattern/read_line.h"

namespace nattern {
namespace {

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
        if (terminal.Sending) {
            terminal.SendReady = true;
        }
    }
}

Flow HandleFunctionKey(Nattern& n, console::Key key) {
    switch (key.scan) {
        case console::scan::kF1: {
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
