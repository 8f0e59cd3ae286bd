/*
 * Drives the ledger for tests, either as a whole run from start-up or from a company opened
 * directly, with the script's end caught as a normal stop.
 */
#include "ledger/testing/ledger_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ledger/frame/startup.h"
#include "ledger/menu_actions.h"

namespace ledger::testing {
LedgerHarness::LedgerHarness() = default;

// This body runs before any member is destroyed, so the files are closed while the scratch
// directory still exists.
LedgerHarness::~LedgerHarness() {
    ledger.books.CloseAllFiles();
}

LedgerOutcome LedgerHarness::RunProgram() {
    try {
        return RunLedger(ledger, LedgerMenuActions());
    } catch (const console::ScriptExhausted&) {
        scriptRanOut = true;
        return {};
    }
}

void LedgerHarness::OpenCompany(const std::string& name, const std::string& periodEndDate) {
    LoadCompany(ledger.books, name);
    ledger.printer.SetWidth(132);
    ledger.VideoSegment = ChooseVideoSegment(ledger.con);
    ledger.period = PeriodTexts::Of(periodEndDate);
    // Digits a test set beforehand stay; the default matches only the default period date.
    if (ledger.periodEndDigits.empty()) {
        ledger.periodEndDigits = "123126";
    }
}

std::string ExampleFile(const std::string& name) {
    return testing_support::ReadFileBytes(std::filesystem::path(LEDGER_EXAMPLES_DIR) / name);
}

}  // namespace ledger::testing
