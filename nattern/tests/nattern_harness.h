#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/console.h"
#include "console/headless_device.h"
#include "console/printer.h"
#include "nattern/nattern_run.h"
#include "nattern/tests/fake_line.h"
#include "tests/support/screen_reading.h"
#include "tests/support/temp_directory.h"

namespace nattern::testing {

// The terminal program on the headless console with a line in memory, in a scratch directory
// that is the current directory while the harness lives. Script keys and the remote's bytes on
// `device`, run the program or one function, then read the screen, the line and the files.
class NatternHarness : public testing_support::ScreenReading {
  public:
    explicit NatternHarness(RunDefaults defaults = {});
    ~NatternHarness();
    NatternHarness(const NatternHarness&) = delete;
    NatternHarness& operator=(const NatternHarness&) = delete;

    console::HeadlessDevice device;
    console::Console con{device};
    std::string printed;
    console::Printer printer{std::make_unique<console::CapturePrinterSink>(printed)};
    FakeLine line;
    Nattern n;

    // The whole program from start-up; its exit status, or -1 when the script ran out.
    int RunProgram();
    // One function until it returns or the script runs out; where the program goes after a
    // function that says so.
    template <typename Function>
    void Run(Function function) {
        flow.reset();
        try {
            if constexpr (std::is_same_v<std::invoke_result_t<Function>, Flow>) {
                flow = function();
            } else {
                function();
            }
        } catch (const console::ScriptExhausted&) {
            scriptRanOut = true;
        }
    }
    bool scriptRanOut = false;
    // Nothing when the function did not return.
    std::optional<Flow> flow;
    // The line opened as the first terminal session of a run opens it.
    void Connect();

    // The tones' frequencies in the order they sounded.
    std::vector<int> Tones() const;

    const std::filesystem::path& directory() const { return scratch_.path(); }
    void WriteFile(const std::string& name, std::string_view bytes) const {
        scratch_.Write(name, std::string(bytes));
    }
    std::string ReadFile(const std::string& name) const { return scratch_.Read(name); }

  private:
    const console::TextScreen& screen() const override { return con.screen(); }

    // Declared last: the current directory once the program's state exists, removed after the
    // program's files are closed.
    testing_support::ScratchDirectory scratch_{"nattern-test"};
};

}  // namespace nattern::testing
