#include "nattern/printer_echo.h"

#include "nattern/error_report.h"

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
    if (!n.term.PrinterEcho) {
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
    if (n.term.PrinterEcho) {
        EndPrinterEcho(n, 4472);
        return;
    }
    n.term.PrinterEcho = true;
    OnPrinter(n, 4472, [&] { n.printer.BeginReport(); });
}

void EndPrinterEcho(Nattern& n, int step) {
    if (!n.term.PrinterEcho) {
        return;
    }
    n.term.PrinterEcho = false;
    OnPrinter(n, step, [&] { n.printer.EndReport(); });
}

}  // namespace nattern
