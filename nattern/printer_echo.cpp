#include "nattern/printer_echo.h"

#include "nattern/error_report.h"

namespace nattern {

void EchoToPrinter(Nattern& n, std::string_view text, int step) {
    if (!n.term.PrinterEcho) {
        return;
    }
    try {
        for (char c : text) {
            if (c == '\r') {
                n.printer.EndLine();
            } else {
                n.printer.Print(std::string_view(&c, 1));
            }
        }
        n.printer.Flush();
    } catch (const console::PrinterError& error) {
        GeneralErrorReport(n, error.number(), step);
    }
}

}  // namespace nattern
