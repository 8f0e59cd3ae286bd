#include "nattern/show_char.h"

#include <string>

#include "nattern/printer_echo.h"

namespace nattern {
namespace {

void SetSourceColour(Nattern& n) {
    switch (n.term.Source) {
        case CharSource::kModem:
            n.con.SetColour(15, 0);
            break;
        case CharSource::kDisk:
            n.con.SetColour(0, 7);
            break;
        default:
            n.con.SetColour(7, 0);
    }
}

void ShowMasked(Nattern& n) {
    n.con.SetColour(15, 0);
    n.con.Write("*");
    EchoToPrinter(n, "*", 4401);
}

void ShowDebugForm(Nattern& n, uint8_t code) {
    std::string text = code < 31 ? std::string{'^', static_cast<char>(code + 64)}
                                 : std::string(1, static_cast<char>(code));
    n.con.Write(text);
    EchoToPrinter(n, text, 4441);
    if (code == 13) {
        n.con.screen().NewLine();
        EchoToPrinter(n, "\r", 4452);
    }
}

void ShowPlain(Nattern& n, uint8_t code) {
    if (code > 30 || code == 13) {
        std::string text(1, static_cast<char>(code));
        n.con.Write(text);
        EchoToPrinter(n, text, 4472);
    }
}

void ShowVisible(Nattern& n, uint8_t code) {
    if (n.term.MaskNext) {
        ShowMasked(n);
    } else if (n.settings.DebugMode != "N") {
        ShowDebugForm(n, code);
    } else {
        ShowPlain(n, code);
    }
}

}  // namespace

void ShowChar(Nattern& n, uint8_t code) {
    SetSourceColour(n);
    if (code == 13) {
        n.term.MaskNext = false;
    }
    // While a file goes out, the remote's carriage returns would only double the sent ones.
    bool hidden = code == 13 && n.term.Source == CharSource::kModem && n.term.Sending;
    if (!hidden) {
        ShowVisible(n, code);
    }
    n.con.SetColour(7, 0);
}

void ShowSent(Nattern& n, std::string_view bytes) {
    // Plain text with nothing to mask or print is the common case of a send: no need to go
    // through ShowChar byte after byte.
    bool plain = !n.term.MaskNext && !n.term.PrinterEcho && n.settings.DebugMode == "N";
    if (plain) {
        SetSourceColour(n);
    }
    for (char c : bytes) {
        auto code = static_cast<uint8_t>(c);
        if (code == 8 || code == 127) {
            n.con.SetColour(7, 0);
            ScreenBackspace(n);
            if (plain) {
                SetSourceColour(n);
            }
        } else if (!plain) {
            ShowChar(n, code);
        } else if (code > 30 || code == 13) {
            n.con.screen().Put(code);
        }
    }
    n.con.SetColour(7, 0);
}

void ScreenBackspace(Nattern& n) {
    if (n.con.Column() == 1) {
        return;
    }
    n.con.Write("\x1d \x1d");
}

}  // namespace nattern
