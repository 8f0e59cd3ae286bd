#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_device.h"
#include "console/printer.h"
#include "ledger/frame/ledger_run.h"
#include "ledger/frame/ledger_state.h"
#include "tests/support/golden.h"
#include "tests/support/screen_reading.h"
#include "tests/support/temp_directory.h"

namespace ledger::testing {

// One job of the printer as the program began and ended it.
struct PrintJob {
    std::string bytes;
    bool begun = false;  // false for bytes sent outside any report
    bool ended = false;
};

// Keeps every byte the printer sends, and each job apart; `onSend` (when set) is called after
// each delivery, as a printer that is slow to take its bytes gives the user time to act.
class JobRecordingSink : public console::PrinterSink {
  public:
    JobRecordingSink(std::string& bytes, std::vector<PrintJob>& jobs,
                     const std::function<void()>& onSend)
        : bytes_(bytes), jobs_(jobs), onSend_(onSend) {}
    void BeginJob() override { jobs_.push_back({"", true, false}); }
    void Send(std::string_view bytes) override {
        if (jobs_.empty() || jobs_.back().ended) {
            jobs_.push_back({});
        }
        jobs_.back().bytes.append(bytes);
        bytes_.append(bytes);
        if (onSend_) {
            onSend_();
        }
    }
    void EndJob() override {
        if (!jobs_.empty()) {
            jobs_.back().ended = true;
        }
    }

  private:
    std::string& bytes_;
    std::vector<PrintJob>& jobs_;
    const std::function<void()>& onSend_;
};

// A ledger on the headless console in a scratch directory that is the current directory while
// the harness lives. Script keys on `device`, run the program or a single function, then read
// the screen, the printer bytes and the files back.
class LedgerHarness : public testing_support::ScreenReading {
  public:
    LedgerHarness();
    ~LedgerHarness();
    LedgerHarness(const LedgerHarness&) = delete;
    LedgerHarness& operator=(const LedgerHarness&) = delete;

    console::HeadlessDevice device;
    console::Console con{device};
    std::string printed;
    std::vector<PrintJob> printJobs;
    // Called each time the printer has taken bytes (it takes them in blocks of about 64 KiB).
    std::function<void()> onPrinted;
    console::Printer printer{std::make_unique<JobRecordingSink>(printed, printJobs, onPrinted)};
    Ledger ledger{con, printer};

    const std::filesystem::path& directory() const { return scratch_.path(); }
    void WriteFile(const std::string& name, std::string_view bytes) const {
        scratch_.Write(name, std::string(bytes));
    }
    std::string ReadFile(const std::string& name) const { return scratch_.Read(name); }
    bool Exists(const std::string& name) const { return scratch_.Exists(name); }

    // Runs the whole program with its real menu functions until it ends or the script runs
    // out (then scriptRanOut is set and what the program wrote so far stays).
    LedgerOutcome RunProgram();
    bool scriptRanOut = false;

    // Opens a company without the start-up screens: the books are loaded and the period texts
    // set, ready for a single function. The company's files must exist.
    void OpenCompany(const std::string& name,
                     const std::string& periodEndDate = "Thu, Dec 31, 2026");

    // Runs a single function until it returns or the script runs out.
    template <typename Function>
    void Run(Function function) {
        try {
            function(ledger);
        } catch (const console::ScriptExhausted&) {
            scriptRanOut = true;
        }
    }

  private:
    const console::TextScreen& screen() const override { return con.screen(); }

    // Declared last: the current directory once the program's state exists, removed after the
    // company's files are closed.
    testing_support::ScratchDirectory scratch_{"ledger-test"};
};

// The demo company's files under examples/, by name (DEMO.GL1, DEMO.GL2).
std::string ExampleFile(const std::string& name);

}  // namespace ledger::testing

namespace ledger::testing {

using testing_support::ExpectGolden;

}  // namespace ledger::testing
