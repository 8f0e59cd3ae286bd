#include "nattern/tests/nattern_harness.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/support/golden.h"

namespace nattern::testing {

NatternHarness::NatternHarness(RunDefaults defaults)
    : n(con, printer, line, std::move(defaults)), previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "nattern-test-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    std::filesystem::current_path(directory_);
    device.onRemote = [this](std::string_view bytes) { line.incoming += bytes; };
    line.clock = [this] { return device.Now(); };
    con.screen().SetFixedBottomRow(true);
}

NatternHarness::~NatternHarness() {
    CloseAllFilesQuietly(n);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
}

int NatternHarness::RunProgram() {
    try {
        return RunNattern(n);
    } catch (const console::ScriptExhausted&) {
        scriptRanOut = true;
        return -1;
    }
}

void NatternHarness::Connect() {
    line.Open(OpenText(n.LineSettings));
    n.terminal.LinkOpen = true;
}

std::string NatternHarness::Screen() const {
    return testing_support::ScreenText(con.screen());
}

std::vector<int> NatternHarness::Tones() const {
    std::vector<int> hertz;
    for (const auto& tone : device.tones()) {
        hertz.push_back(tone.hertz);
    }
    return hertz;
}

void NatternHarness::WriteFile(const std::string& name, std::string_view bytes) const {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
}

std::string NatternHarness::ReadFile(const std::string& name) const {
    std::ifstream in(directory_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace nattern::testing
