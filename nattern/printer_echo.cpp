#include "nattern/printer_echo.h"

#include "nattern/error_report.h"
#include "nattern/nattern_error.h"

namespace nattern {

namespace {

template <typename Operation>
void OnPrinter(Nattern& n, int step, Operation operation) {
    try {
        operation();
    } catch (const console::PrinterError& error) {
        GeneralErrorReport(n, error.number(), step);
    }
}

}  // namespace

void EchoToPrinter(Nattern& n, std::string_view text, int step) {
    if (!n.terminal.PrinterEcho) {
        return;
    }
    OnPrinter(n, step, [&] {
        for (char c : text) {
            if (c == '\r') {
                n.printer.EndLine();
            } else {
                n.printer.Print(std::string_view(&c, 1));
            }
        }
        n.printer.Flush();
    });
}

void TogglePrinterEcho(Nattern& n) {
    if (n.terminal.PrinterEcho) {
        EndPrinterEcho(n, step::kPrintChar);
        return;
    }
    n.terminal.PrinterEcho = true;
    OnPrinter(n, step::kPrintChar, [&] { n.printer.BeginReport(); });
}

void EndPrinterEcho(Nattern& n, int step) {
    if (!n.terminal.PrinterEcho) {
        return;
    }
    n.terminal.PrinterEcho = false;
    OnPrinter(n, step, [&] { n.printer.EndReport(); });
}

}  // namespace nattern
