/*
 * Copies terminal text to the printer while the PrinterEcho flag is on, as one report from
 * switching on to switching off. OnPrinter turns a PrinterError from the operation it runs into
 * the general error report, with the caller's step number.
 */
#include "nattern/printer_echo.h"

#include "nattern/error_report.h"
#include "nattern/nattern_error.h"

namespace nattern {

namespace {

template <typename Operation>
Flow OnPrinter(Nattern& n, int step, Operation operation) {
    try {
        operation();
        return Flow::GoOn();
    } catch (const console::PrinterError& error) {
        return GeneralErrorReport(n, error.number(), step);
    }
}

}  // namespace

Flow EchoToPrinter(Nattern& n, std::string_view text, int step) {
    if (!n.terminal.PrinterEcho) {
        return Flow::GoOn();
    }
    return OnPrinter(n, step, [&] {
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

Flow TogglePrinterEcho(Nattern& n) {
    if (n.terminal.PrinterEcho) {
        return EndPrinterEcho(n, step::kPrintChar);
    }
    // Set before BeginReport, so a failure there finds the flag already on.
    n.terminal.PrinterEcho = true;
    return OnPrinter(n, step::kPrintChar, [&] { n.printer.BeginReport(); });
}

Flow EndPrinterEcho(Nattern& n, int step) {
    if (!n.terminal.PrinterEcho) {
        return Flow::GoOn();
    }
    // Cleared first, so a second call does nothing even when EndReport fails.
    n.terminal.PrinterEcho = false;
    return OnPrinter(n, step, [&] { n.printer.EndReport(); });
}

}  // namespace nattern
