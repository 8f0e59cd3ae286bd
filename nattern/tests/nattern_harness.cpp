/*
 * Joins the scripted device to the line in memory: the remote's bytes are appended to the line's
 * input, and the line reads the device's clock, so both run on the same time.
 */
#include "nattern/tests/nattern_harness.h"

namespace nattern::testing {

NatternHarness::NatternHarness(RunDefaults defaults) : n(con, printer, line, std::move(defaults)) {
    device.onRemote = [this](std::string_view bytes) { line.incoming += bytes; };
    line.clock = [this] { return device.Now(); };
    con.screen().SetFixedBottomRow(true);
}

NatternHarness::~NatternHarness() {
    // This comes before the members are destroyed, the scratch directory first among them.
    CloseAllFilesQuietly(n);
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

std::vector<int> NatternHarness::Tones() const {
    std::vector<int> hertz;
    for (const auto& tone : device.tones()) {
        hertz.push_back(tone.hertz);
    }
    return hertz;
}

}  // namespace nattern::testing
