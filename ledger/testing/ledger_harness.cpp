#include "ledger/testing/ledger_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ledger/frame/startup.h"
#include "ledger/menu_actions.h"

namespace ledger::testing {
namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

LedgerHarness::LedgerHarness() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ledger-test-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    std::filesystem::current_path(directory_);
}

LedgerHarness::~LedgerHarness() {
    ledger.books.CloseAllFiles();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
}

void LedgerHarness::WriteFile(const std::string& name, std::string_view bytes) const {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
}

std::string LedgerHarness::ReadFile(const std::string& name) const {
    return Slurp(directory_ / name);
}

bool LedgerHarness::Exists(const std::string& name) const {
    return std::filesystem::exists(directory_ / name);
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
    if (ledger.periodEndDigits.empty()) {
        ledger.periodEndDigits = "123126";
    }
}

std::string LedgerHarness::Screen() const {
    return testing_support::ScreenText(con.screen());
}

std::string ExampleFile(const std::string& name) {
    return Slurp(std::filesystem::path(LEDGER_EXAMPLES_DIR) / name);
}

}  // namespace ledger::testing
