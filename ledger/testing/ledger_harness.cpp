#include "ledger/testing/ledger_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "console/cp437.h"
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
    ledger.PeriodEndDate = periodEndDate;
    ledger.BalanceSheetDateLine = "As At " + periodEndDate;
    ledger.IncomeStatementDateLine = "For The Period Ended " + periodEndDate;
    ledger.PeriodLine = "Period Ended " + periodEndDate;
}

std::string LedgerHarness::Screen() const {
    std::string text;
    for (int r = 1; r <= console::TextScreen::kRows; ++r) {
        std::string row = Row(r);
        row.erase(row.find_last_not_of(' ') + 1);
        text += console::Cp437ToUtf8(row) + "\n";
    }
    return text;
}

std::string ExampleFile(const std::string& name) {
    return Slurp(std::filesystem::path(LEDGER_EXAMPLES_DIR) / name);
}

}  // namespace ledger::testing

namespace ledger::testing {

void ExpectGolden(const std::string& name, const std::string& actual) {
    std::filesystem::path path = std::filesystem::path(LEDGER_GOLDEN_DIR) / name;
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; run with UPDATE_GOLDEN=1";
    EXPECT_EQ(actual, Slurp(path)) << "differs from " << path;
}

}  // namespace ledger::testing
