#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal_device.h"
#include "ledger/frame/ledger_run.h"
#include "ledger/menu_actions.h"

namespace {

constexpr const char* kUsage =
    "Usage: ledger\n"
    "Double-entry bookkeeping for a small business on an 80x25 text screen.\n"
    "Run it in the directory that holds the company files NAME.GL1 (first line: the company\n"
    "title) and NAME.GL2 (the chart of accounts), and type NAME at the company prompt.\n"
    "Reports go to the printer named by the LPT1 setting: a file or device, or |command;\n"
    "unset, the file lpt1.txt in the current directory.\n"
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
    if (argc > 1) {
        std::cerr << "ledger: unexpected argument '" << argv[1] << "'\n" << kUsage;
        return 2;
    }
    ledger::LedgerOutcome outcome;
    std::vector<std::string> notes;
    try {
        console::TerminalDevice device;
        console::Console console(device);
        console::Printer printer(console::OpenConfiguredPrinter());
        ledger::Ledger books(console, printer);
        outcome = ledger::RunLedger(books, ledger::LedgerMenuActions());
        notes = books.notes;
    } catch (const console::Interrupted& interrupted) {
        return 128 + interrupted.signal;
    } catch (const std::exception& e) {
        std::cerr << "ledger: " << e.what() << "\n";
        return 1;
    }
    for (const std::string& note : notes) {
        std::cerr << "ledger: " << note << "\n";
    }
    if (!outcome.diagnostic.empty()) {
        std::cerr << "ledger: " << outcome.diagnostic << "\n";
    }
    return outcome.status;
}
