// No way out of a run loses its chart changes: an unrecoverable end saves the changed chart as
// Program Exit does, or keeps it beside the chart file, or in $HOME, and says where.

#include "ledger/data/chart_rescue.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "console/printer.h"
#include "ledger/menu_actions.h"
#include "ledger/testing/ledger_harness.h"
#include "tests/support/tmpfs_mount.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using testing::LedgerHarness;

// The tests compare whole files, so the blanks round the commas and the CR LF line ends count as
// much as the numbers.
const std::string kChart =
    " 1000 , 1 , 0 ,Cash in Bank, 10000 \r\n 2000 , 1 , 0 ,Capital,-10000 \r\n";
// What a rescue must write: the old lines byte for byte, then the account that kAddAccount types.
// It is built from kChart, which must stay defined above it.
const std::string kChanged = kChart + " 9990 , 0 , 0 ,New, 0 \r\n";
const std::string kRecord =
    std::string("1000CR121526X1    Sale") + std::string(20, ' ') + "5000        \r\n";

// Account 9990 added, then back at the main menu.
constexpr const char* kAddAccount =
    "4"
    "9990\r\r\rNew\r"
    "\x1b";

// Gives each test its own books and a HOME inside the harness directory, so that a chart kept in
// $HOME can be read back and the real home is left alone. A test writes files with Company, queues
// keys with Start, runs the ledger, then compares the files and the reported text.
class RescuedChart : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = h.directory() / "home";
        fs::create_directory(home_);
        const char* home = getenv("HOME");
        // Copied into a string at once, because setenv may invalidate the pointer that getenv
        // returned.
        savedHome_ = home ? home : "";
        setenv("HOME", home_.c_str(), 1);
    }
    // Files and the lock are let go before the mounts under them. The newest mount goes first, and
    // MNT_DETACH takes it out of the tree even if something still uses it.
    void TearDown() override {
        h.ledger.books.CloseAllFiles();
        h.ledger.books.lock.Release();
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
            umount2(it->c_str(), MNT_DETACH);
        }
        setenv("HOME", savedHome_.c_str(), 1);
    }
    // The company's files in `directory` ("" for the harness's own), a tmpfs of `size` when
    // given (root only).
    bool Company(const std::string& directory, const std::string& size = "") {
        fs::path dir = h.directory() / directory;
        fs::create_directories(dir);
        if (!size.empty()) {
            // Mounted before the files are written, since a mount laid over them afterwards would
            // hide them.
            auto tmpfs = std::make_unique<testing_support::TmpfsMount>(dir, size);
            if (!tmpfs->mounted()) {
                return false;
            }
            tmpfs_.push_back(std::move(tmpfs));
        }
        std::ofstream(dir / "ACME.GL1", std::ios::binary) << "Acme Trading\r\n";
        std::ofstream(dir / "ACME.GL2", std::ios::binary) << kChart;
        return true;
    }
    void Start(const std::string& company) {
        h.device.Type(" " + company + "\r123126\r").Type(kAddAccount);
    }
    // With `bind` the path is first mounted onto itself, so that a single file can turn read-only.
    // Without it the path must already be a mount point, such as Company's tmpfs.
    bool MountReadOnly(const fs::path& path, bool bind) {
        if (bind && mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
        if (bind) {
            // Recorded before the remount, so that TearDown detaches the bind even if the remount
            // fails.
            mounts_.push_back(path);
        }
        // A second call is needed because Linux ignores MS_RDONLY in the call that creates a bind
        // mount.
        unsigned long flags = MS_REMOUNT | MS_RDONLY | (bind ? MS_BIND : 0);
        return mount(nullptr, path.c_str(), nullptr, flags, nullptr) == 0;
    }
    // Once the main menu shows after the account is added, `action` runs once.
    void AtMenuAfterTheChange(std::function<void()> action) {
        h.device.onPresent = [this, action, done = false](const console::TextScreen& s) mutable {
            // ChartChanged rules out the menu shown before the account is added; `done` is set
            // first so that a redraw during the action cannot start it again.
            if (!done && h.ledger.books.ChartChanged &&
                s.RowText(5).find("M A I N") != std::string::npos) {
                done = true;
                action();
            }
        };
    }
    // A missing file reads as an empty string, which then fails the comparison with kChanged.
    std::string Saved(const fs::path& directory) const {
        std::ifstream in(directory / ("ACME.GL2.saved-" + UserName()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    LedgerHarness h;
    fs::path home_;
    std::string savedHome_;
    std::vector<fs::path> mounts_;
    std::vector<std::unique_ptr<testing_support::TmpfsMount>> tmpfs_;
};

TEST_F(RescuedChart, APrinterFailureSavesTheChartInPlace) {
    Company("");
    Start("acme");
    h.device.Type("6");
    h.onPrinted = [] { throw console::PrinterError(25, "printer |false: exited with status 1"); };
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostic, "printer |false: exited with status 1");
    EXPECT_EQ(outcome.chartRescue, "the changed chart of accounts is saved in ACME.GL2");
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChanged);
    EXPECT_EQ(h.ReadFile("~ACME.GL2"), kChart);
    EXPECT_NE(h.Row(24).find("Unrecoverable Error 25 In Line"), std::string::npos) << h.Row(24);
}

TEST_F(RescuedChart, AnyExceptionSavesTheChartInPlace) {
    Company("");
    MenuActions actions = LedgerMenuActions();
    // A plain standard exception carries no error number of its own, yet the chart must still be
    // saved.
    actions[3] = [](Ledger&) { throw std::length_error("vector::reserve"); };
    Start("acme");
    h.device.Type("3");
    LedgerOutcome outcome = RunLedger(h.ledger, actions);
    EXPECT_EQ(outcome.diagnostic, "vector::reserve");
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChanged);
}

TEST_F(RescuedChart, AReadOnlyTransactionsFileSavesTheChartInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "a read-only mount needs root";
    }
    Company("");
    h.WriteFile("ACME.GL3", kRecord);
    // Root passes permission bits but not a read-only mount. Only this file is bound, so the chart
    // beside it can still be replaced.
    ASSERT_TRUE(MountReadOnly(h.directory() / "ACME.GL3", true));
    Start("acme");
    h.device.Type("1").Type("1000\r121526\rX2\rMore\r100+");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_NE(h.Row(24).find("Unrecoverable Error 70 In Line"), std::string::npos) << h.Row(24);
    EXPECT_EQ(outcome.chartRescue, "the changed chart of accounts is saved in ACME.GL2");
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChanged);
}

TEST_F(RescuedChart, AFullDiskDuringAJournalLineKeepsTheChartInHome) {
    if (!Company("T", "16k")) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    {
        std::ofstream filler(h.directory() / "T" / "filler", std::ios::binary);
        std::string block(4096, 'x');
        // 64 blocks of 4096 bytes make 256 KB, far more than the 16 KB mount holds, so a failed
        // write ends the loop.
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    Start("t/acme");
    h.device.Type("1").Type("1000\r121526\rX1\rSale\r5000+");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_NE(h.Row(24).find("Unrecoverable Error 61 In Line"), std::string::npos) << h.Row(24);
    // The failed save must leave the old chart whole. A copy beside it would need the same full
    // disk, so it goes to $HOME.
    EXPECT_EQ(h.ReadFile("T/ACME.GL2"), kChart);
    EXPECT_EQ(Saved(home_), kChanged);
    EXPECT_NE(outcome.chartRescue.find("it is saved as " + (home_ / "ACME.GL2.saved-").string()),
              std::string::npos)
        << outcome.chartRescue;
}

TEST_F(RescuedChart, AReadOnlyDirectoryAtProgramExitKeepsTheChartInHome) {
    if (!Company("T", "64k")) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    Start("t/acme");
    // The mount turns read-only only once the change is in memory, so that the save on exit is
    // what fails.
    AtMenuAfterTheChange([&] { ASSERT_TRUE(MountReadOnly(h.directory() / "T", false)); });
    h.device.Type("0");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_NE(h.Row(24).find("Unrecoverable Error 70 In Line 130"), std::string::npos) << h.Row(24);
    EXPECT_EQ(h.ReadFile("T/ACME.GL2"), kChart);
    EXPECT_EQ(Saved(home_), kChanged);
    EXPECT_NE(outcome.chartRescue.find("could not be saved in T/ACME.GL2"), std::string::npos)
        << outcome.chartRescue;
}

// The inner directory keeps the one at the backup name from being empty, so a plain remove or
// rename cannot clear it. The company's directory still takes new files, so the copy lands there
// and not in $HOME.
TEST_F(RescuedChart, AChartThatCannotBeReplacedIsKeptBesideIt) {
    Company("");
    // A directory in the way of the backup name makes the save fail.
    fs::create_directories(h.directory() / "~ACME.GL2" / "in-the-way");
    Start("acme");
    h.device.Type("0");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChart);
    EXPECT_EQ(Saved(h.directory()), kChanged);
    EXPECT_NE(outcome.chartRescue.find("; it is saved as "), std::string::npos)
        << outcome.chartRescue;
}

}  // namespace
}  // namespace ledger
