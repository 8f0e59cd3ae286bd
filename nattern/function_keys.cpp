#include "nattern/function_keys.h"

#include "nattern/directory_listing.h"
#include "nattern/error_report.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"
#include "nattern/read_line.h"

namespace nattern {
namespace {

void ToggleCapture(Nattern& n) {
    if (!n.terminal.LinkOpen) {
        n.con.WriteLine("<Capture toggle ignored -- no communication link>");
    } else if (n.terminal.Sending) {
        n.con.WriteLine("<Capture toggle ignored -- 'SEND' already enabled>");
    } else {
        n.terminal.Capturing = !n.terminal.Capturing;
        n.con.Write(n.terminal.Capturing ? " <Capture on> " : " <Capture off> ");
    }
}

// DTR and RTS are switched over one at a time; a line without modem lines says so.
void ToggleModemLine(Nattern& n, serial::ModemLine which, int step) {
    const char* name = which == serial::ModemLine::kDtr ? "DTR" : "RTS";
    if (!n.terminal.LinkOpen) {
        n.con.WriteLine(std::string("<") + name + " toggle ignored -- no communication link>");
        return;
    }
    bool on = false;
    if (Attempt(n, step, [&] { on = n.line.ToggleModemLine(which); })) {
        n.con.Write(std::string(" <") + name + (on ? " on> " : " off> "));
    }
}

void ListDirectory(Nattern& n) {
    n.con.Write("< < filemask? > -->");
    std::string mask = ReadLine(n).text;
    Attempt(n, step::kListDirectory, [&] { WriteDirectoryListing(n.con, mask); });
    n.con.Write("? -->");
}

}  // namespace

void ToggleSend(Nattern& n) {
    if (!n.terminal.LinkOpen) {
        n.con.WriteLine("<Send toggle ignored -- no communications link>");
    } else if (n.terminal.Capturing) {
        n.con.WriteLine("<Send toggle ignored -- 'CAPTURE' already enabled>");
    } else {
        n.terminal.Sending = !n.terminal.Sending;
        n.con.Write(n.terminal.Sending ? " <Send on> " : " <Send off> ");
        if (n.terminal.Sending) {
            n.terminal.SendReady = true;
        }
    }
}

void HandleFunctionKey(Nattern& n, console::Key key) {
    switch (key.scan) {
        case console::scan::kF1:
            CloseAllFiles(n, step::kCloseFilesAtRestart);
            throw RestartRequested{};
        case console::scan::kF2:
            n.terminal.MaskNext = true;
            break;
        case console::scan::kF5:
            ToggleCapture(n);
            break;
        case console::scan::kF6:
            ToggleSend(n);
            break;
        case console::scan::kF7:
            ToggleModemLine(n, serial::ModemLine::kDtr, step::kSwitchDtr);
            break;
        case console::scan::kF11:
            ToggleModemLine(n, serial::ModemLine::kRts, step::kSwitchRts);
            break;
        case console::scan::kF9:
            ListDirectory(n);
            break;
        case console::scan::kF10:
            n.con.Clear();
            throw MenuRequested{};
        case console::scan::kF12:
            TogglePrinterEcho(n);
            break;
        default:
            break;
    }
}

}  // namespace nattern
