/*
 * Starts the program in one of three ways: it answers --help or --version, runs a batch command
 * without the screen, or opens the terminal and runs the menu session. The session's outcome and
 * notes are carried out of the try block and written to standard error once the terminal objects
 * are gone. The exit status is 0 for help and version, 2 for an unexpected argument, 1 for an
 * exception in the session, and otherwise what the batch run, the signal or the session gives.
 */
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/pager.h"
#include "console/terminal_device.h"
#include "ledger/batch/batch_request.h"
#include "ledger/batch/batch_run.h"
#include "ledger/frame/ledger_run.h"
#include "ledger/menu_actions.h"

namespace {

// Goes to standard output for --help and to standard error after an unexpected argument. main does
// not parse the batch options described here, so the text has to be kept in step with the batch
// code by hand.
constexpr const char* kUsage =
    "Usage: ledger\n"
    "       ledger --print REPORT COMPANY MMDDYY [--output PRINTER]\n"
    "       ledger --print REPORT COMPANY MMDDYY --pdf FILE [--paper a4|letter]\n"
    "       ledger --export hledger|csv COMPANY MMDDYY\n"
    "       ledger --history COMPANY\n"
    "Double-entry bookkeeping for a small business on an 80x25 text screen.\n"
    "Run it in the directory that holds the company files NAME.GL1 (first line: the company\n"
    "title) and NAME.GL2 (the chart of accounts), and type NAME at the company prompt.\n"
    "Reports go to the printer named by the LPT1 setting: a file or device, or |command;\n"
    "unset, the file lpt1.txt in the current directory; LPT1=pager shows each report in\n"
    "$PAGER (by default less -S) and keeps it in lpt1.txt.\n"
    "\n"
    "Without the screen (no file of the company is changed; a company that a session has\n"
    "open is refused):\n"
    "  --print REPORT COMPANY MMDDYY  print one report for the period date MMDDYY as the\n"
    "                  menu would, and end; REPORT is listing, balance-sheet,\n"
    "                  income-statement or general-ledger\n"
    "  --output PRINTER  print there instead of LPT1 (the same forms); - is standard\n"
    "                  output, as is LPT1=-\n"
    "  --pdf FILE, --paper a4|letter  the report as a PDF, on A4 (default) or US Letter\n"
    "  --export FORMAT COMPANY MMDDYY  write the company to standard output: hledger\n"
    "                  (a journal for hledger and ledger-cli) or csv (a row per record)\n"
    "  --closed YYYYMMDD  with --print or --export: the period closed on that date, from\n"
    "                  the history folder COMPANY.HST, as the menu printed it then\n"
    "  --history COMPANY  list the closed periods kept in the history folder\n"
    "See ledger(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << kUsage;
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "ledger (General Ledger System) V1.2\n";
        return 0;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Must come before the check on argc below, which refuses whatever arguments are left.
    if (ledger::batch::IsBatchCommand(arguments)) {
        return ledger::batch::RunBatch(arguments, std::cout, std::cerr);
    }
    if (argc > 1) {
        std::cerr << "ledger: unexpected argument '" << argv[1] << "'\n" << kUsage;
        return 2;
    }
    ledger::LedgerOutcome outcome;
    std::vector<std::string> notes;
    try {
        // The order of declaration matters: each object uses those above it, and destruction runs
        // in reverse. The pager callback holds a reference to device, so device must outlive the
        // printer.
        console::TerminalDevice device;
        console::Console console(device);
        console::Printer printer(console::OpenConfiguredPrinter(
            [&device](std::string_view printed) { return console::ShowInPager(device, printed); }));
        ledger::Ledger books(console, printer);
        outcome = ledger::RunLedger(books, ledger::LedgerMenuActions());
        // Copied because books ends with this block, while the notes are printed after it.
        notes = books.notes;
    } catch (const console::Interrupted& interrupted) {
        // The usual shell convention for a signal: signal 2, for example, gives status 130. No
        // message is printed.
        return 128 + interrupted.signal;
    } catch (const std::exception& e) {
        std::cerr << "ledger: " << e.what() << "\n";
        return 1;
    }
    // Reached only when the session returned normally; both handlers above have already left main.
    for (const std::string& note : notes) {
        std::cerr << "ledger: " << note << "\n";
    }
    if (!outcome.diagnostic.empty()) {
        std::cerr << "ledger: " << outcome.diagnostic << "\n";
    }
    if (!outcome.chartRescue.empty()) {
        std::cerr << "ledger: " << outcome.chartRescue << "\n";
    }
    return outcome.status;
}
