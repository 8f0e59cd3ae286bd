// The real program on pseudo-terminals: what a kill at any step of End of Period, a hang-up and
// a second session on the same company leave in the company files.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/data/chart_file.h"
#include "ledger/data/transaction_record.h"
#include "ledger/testing/terminal_steps.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_server.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

const ChartOfAccounts kChart{{{100, 1, 0, "Cash", 0}, {400, 1, 10, "Sales", 0}}};
const ChartOfAccounts kPosted{{{100, 1, 0, "Cash", 5000}, {400, 1, 10, "Sales", -5000}}};
const std::string kRecords =
    TransactionRecord{"100", "CR", "121526", "X-1", "Sale", "5000"}.ToBytes() +
    TransactionRecord{"400", "CR", "121526", "X-1", "Sale", "-5000"}.ToBytes();

class CompanyFilesSession : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        dir_ = testing_support::MakeTempDirectory("ledger-tty");
        Write("ACME.GL1", "Acme Trading\r\n");
        Write("ACME.GL2", FormatChart(kChart));
        // The lock file that the first session on the company made.
        Write("ACME.LCK", "");
    }
    void TearDown() override {
        if (!dir_.empty()) {
            fs::remove_all(dir_);
        }
    }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Every file under the directory, by its path from there, with its content.
    Files State() const {
        Files files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
            if (entry.is_directory()) {
                continue;
            }
            files[fs::relative(entry.path(), dir_).string()] =
                testing_support::ReadFileBytes(entry.path());
        }
        return files;
    }

    // A new run as the session `name`, up to the company typed at its prompt.
    void Open(const std::string& name, const std::string& company = "acme",
              const std::vector<std::string>& environment = {}, const std::string& launcher = "") {
        tmux_.Start(name, dir_.string(), LEDGER_BINARY, environment, launcher);
        testing::TypeCompany(tmux_, name, company);
    }
    void ToMainMenu(const std::string& name, const std::string& company = "acme",
                    const std::vector<std::string>& environment = {},
                    const std::string& launcher = "") {
        Open(name, company, environment, launcher);
        testing::ToMainMenuAfterCompany(tmux_, name);
    }

    // From the main menu, one line of cash receipts for the account and the amount as typed
    // ("1000+"), then Esc at the next line's first field.
    void EnterOneLine(const std::string& name, const std::string& account,
                      const std::string& amount) {
        tmux_.Keys(name, {"1"});
        tmux_.WaitFor(name, "Cash Receipts");
        tmux_.Keys(name,
                   {account, "Enter", "121526", "Enter", "X1", "Enter", "Sale", "Enter", amount});
        tmux_.WaitFor(name, "    2 ");
        // Esc with a key right behind it would read as Alt and that key.
        tmux_.Keys(name, {"Escape"});
    }

    testing_support::TmuxServer tmux_;
    fs::path dir_;
};

// Each kill, whatever the step, leaves the period either open or closed at the next start; never
// a mix, never posted twice.
struct KillCase {
    std::vector<std::string> crashPoints;  // the first in End of Period, any others at start-up
    bool periodClosed;
};

class EndOfPeriodKilled : public CompanyFilesSession,
                          public ::testing::WithParamInterface<KillCase> {};

TEST_P(EndOfPeriodKilled, LeavesTheStateBeforeOrAfter) {
    Write("ACME.GL3", kRecords);
    Write("~ACME.GL2", "an older backup");
    Write("~ACME.GL3", "an older archive");
    const Files before = State();
    const Files after = {{"ACME.GL1", "Acme Trading\r\n"},
                         {"ACME.LCK", ""},
                         {"ACME.GL2", FormatChart(kPosted)},
                         {"~ACME.GL2", FormatChart(kChart)},
                         {"~ACME.GL3", kRecords},
                         {"ACME.HST/20261231.GL1", "Acme Trading\r\n"},
                         {"ACME.HST/20261231.GL2", FormatChart(kChart)},
                         {"ACME.HST/20261231.GL3", kRecords}};
    const std::vector<std::string>& points = GetParam().crashPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        std::string name = "killed" + std::to_string(i);
        std::vector<std::string> environment = {"LEDGER_CRASH_AFTER=" + points[i]};
        if (i == 0) {
            ToMainMenu(name, "acme", environment);
            tmux_.Keys(name, {"9"});
        } else {
            Open(name, "acme", environment);
        }
        tmux_.WaitFor(name, "exit-status=137");
    }
    ToMainMenu("next");
    EXPECT_EQ(State(), GetParam().periodClosed ? after : before);

    // Closing the period again posts what is still open, and nothing twice.
    tmux_.Keys("next", {"9", "0"});
    tmux_.WaitFor("next", "exit-status=0");
    EXPECT_EQ(State(), after);
}

INSTANTIATE_TEST_SUITE_P(
    AtEachStep, EndOfPeriodKilled,
    ::testing::Values(
        KillCase{{"history-GL1-written"}, false}, KillCase{{"history-GL2-written"}, false},
        KillCase{{"history-GL3-written"}, false}, KillCase{{"posted-chart-written"}, false},
        KillCase{{"transactions-archived"}, true}, KillCase{{"history-kept"}, true},
        KillCase{{"backup-kept"}, true}, KillCase{{"posted-chart-installed"}, true},
        KillCase{{"transactions-archived", "history-kept"}, true},
        KillCase{{"transactions-archived", "backup-kept"}, true}, KillCase{{"backup-linked"}, true},
        KillCase{{"transactions-archived", "backup-linked"}, true}),
    [](const ::testing::TestParamInfo<KillCase>& info) {
        std::string name;
        for (const std::string& point : info.param.crashPoints) {
            for (char c : point) {
                name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            }
            name += "_then_";
        }
        return name.substr(0, name.size() - 6);
    });

// A journal left out of balance is refused at End of Period with nothing changed; once it
// balances, the period closes and the company opens again.
TEST_F(CompanyFilesSession, AnUnbalancedPeriodIsNotClosedAndTheCompanyStillOpens) {
    ToMainMenu("run");
    EnterOneLine("run", "100", "1000+");
    tmux_.WaitFor("run", "Exit?");
    tmux_.Keys("run", {"Y"});
    tmux_.WaitFor("run", "M A I N");
    const Files open = State();
    tmux_.Keys("run", {"9"});
    tmux_.WaitFor("run", "ERROR! - Transactions out of balance by $ 10.00 - period not closed");
    tmux_.WaitFor("run", "SELECT");
    tmux_.Keys("run", {"0"});
    tmux_.WaitFor("run", "exit-status=0");
    EXPECT_EQ(State(), open);

    ToMainMenu("again");
    EnterOneLine("again", "400", "1000-");
    tmux_.WaitFor("again", "M A I N");
    tmux_.Keys("again", {"9", "0"});
    tmux_.WaitFor("again", "exit-status=0");
    EXPECT_EQ(
        State()["ACME.GL2"],
        FormatChart(ChartOfAccounts{{{100, 1, 0, "Cash", 1000}, {400, 1, 10, "Sales", -1000}}}));
    EXPECT_EQ(State().count("ACME.GL3"), 0u);
    ToMainMenu("third");
}

// Records the journal would not have taken, written by another program: the first one is named
// and the period stays open.
TEST_F(CompanyFilesSession, ARecordForAnAccountThatIsNotADetailAccountIsNamed) {
    Write("ACME.GL2",
          FormatChart(ChartOfAccounts{
              {{100, 1, 0, "Cash", 0}, {300, 1, 2, "HEADING", 0}, {400, 1, 10, "Sales", 0}}}));
    for (std::string account : {"300", "250"}) {
        Write("ACME.GL3", TransactionRecord{"100", "JE", "121526", "", "", "5"}.ToBytes() +
                              TransactionRecord{account, "JE", "121526", "", "", "-5"}.ToBytes());
        const Files before = State();
        std::string name = "run" + account;
        ToMainMenu(name);
        tmux_.Keys(name, {"9"});
        tmux_.WaitFor(name, "ERROR! - Record 2: account " + account +
                                " is not a detail account - period not closed.");
        tmux_.WaitFor(name, "SELECT");
        tmux_.Keys(name, {"0"});
        tmux_.WaitFor(name, "exit-status=0");
        EXPECT_EQ(State(), before);
    }
}

class HangUp : public CompanyFilesSession, public ::testing::WithParamInterface<int> {};

TEST_P(HangUp, SavesTheChangedChartAsProgramExitDoes) {
    ToMainMenu("run");
    tmux_.Keys("run", {"4"});
    tmux_.WaitFor("run", "Account Number:");
    tmux_.Keys("run", {"1", "Enter", "Enter", "Enter", "First", "Enter", "Escape"});
    tmux_.WaitFor("run", "M A I N");
    kill(tmux_.ProgramPid("run"), GetParam());
    tmux_.WaitFor("run", "exit-status=" + std::to_string(128 + GetParam()));
    ChartOfAccounts changed = kChart;
    changed.accounts.insert(changed.accounts.begin(), Account{1, 0, 0, "First", 0});
    EXPECT_EQ(State(), (Files{{"ACME.GL1", "Acme Trading\r\n"},
                              {"ACME.LCK", ""},
                              {"ACME.GL2", FormatChart(changed)},
                              {"~ACME.GL2", FormatChart(kChart)}}));
}

INSTANTIATE_TEST_SUITE_P(Signals, HangUp, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A printer that fails ends the run, and the account added before it is kept.
class PrinterFailure : public CompanyFilesSession,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(PrinterFailure, EndsTheRunWithTheChangedChartSaved) {
    ToMainMenu("run", "acme", {"LPT1=" + GetParam()});
    tmux_.Keys("run", {"4"});
    tmux_.WaitFor("run", "Account Number:");
    tmux_.Keys("run", {"9990", "Enter", "Enter", "Enter", "New", "Enter", "Escape"});
    tmux_.WaitFor("run", "M A I N");
    tmux_.Keys("run", {"6"});
    std::string screen = tmux_.WaitFor("run", "exit-status=1");
    EXPECT_NE(screen.find("Unrecoverable Error 2"), std::string::npos) << screen;
    EXPECT_NE(screen.find("saved in ACME.GL2"), std::string::npos) << screen;
    ChartOfAccounts changed = kChart;
    changed.accounts.push_back(Account{9990, 0, 0, "New", 0});
    EXPECT_EQ(State()["ACME.GL2"], FormatChart(changed));
}

INSTANTIATE_TEST_SUITE_P(Causes, PrinterFailure,
                         ::testing::Values("|false", "/dev/full", "/no/such/directory/lpt"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return std::to_string(info.index);
                         });

// A printer command that does not finish: the report waits for it no longer than the printer
// time-out, and meanwhile the stop key and the signals that end the program are acted on at once.
class SlowPrinter : public CompanyFilesSession {
  protected:
    // Long enough that a wait for the command shows plainly, even on a busy machine.
    static constexpr int kCommandSeconds = 40;
    static constexpr int kSoonerThanTheCommand = kCommandSeconds / 2;
    // Account 9990 added, then the balance sheet printed to a command that never reads.
    void PrintWhileTheCommandSleeps(const std::string& run = "run") {
        ToMainMenu(run, "acme", {"LPT1=|sleep " + std::to_string(kCommandSeconds)});
        tmux_.Keys(run, {"4"});
        tmux_.WaitFor(run, "Account Number:");
        tmux_.Keys(run, {"9990", "Enter", "Enter", "Enter", "New", "Enter", "Escape"});
        tmux_.WaitFor(run, "M A I N");
        tmux_.Keys(run, {"6"});
        tmux_.WaitFor(run, "to stop printing.");
    }
    void ExpectTheChartSaved() {
        ChartOfAccounts changed = kChart;
        changed.accounts.push_back(Account{9990, 0, 0, "New", 0});
        EXPECT_EQ(State()["ACME.GL2"], FormatChart(changed));
    }
};

TEST_F(SlowPrinter, EscStopsTheReportWhileTheCommandRuns) {
    PrintWhileTheCommandSleeps();
    tmux_.Keys("run", {"Escape"});
    tmux_.WaitFor("run", "M A I N", kSoonerThanTheCommand);
    tmux_.Keys("run", {"0"});
    tmux_.WaitFor("run", "exit-status=0", kSoonerThanTheCommand);
    ExpectTheChartSaved();
}

TEST_F(SlowPrinter, ASignalEndsTheRunAtOnceWithTheChartSaved) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::string run = std::string("run-") + sigabbrev_np(signal);
        PrintWhileTheCommandSleeps(run);
        kill(tmux_.ProgramPid(run), signal);
        tmux_.WaitFor(run, "exit-status=" + std::to_string(128 + signal), kSoonerThanTheCommand);
        ExpectTheChartSaved();
        Write("ACME.GL2", FormatChart(kChart));
    }
}

TEST_F(SlowPrinter, AFifoWithoutAReaderYieldsToASignal) {
    ASSERT_EQ(mkfifo((dir_ / "printer.fifo").c_str(), 0600), 0);
    ToMainMenu("run", "acme", {"LPT1=printer.fifo"});
    tmux_.Keys("run", {"4"});
    tmux_.WaitFor("run", "Account Number:");
    tmux_.Keys("run", {"9990", "Enter", "Enter", "Enter", "New", "Enter", "Escape"});
    tmux_.WaitFor("run", "M A I N");
    tmux_.Keys("run", {"6"});
    tmux_.WaitFor("run", "to stop printing.");
    kill(tmux_.ProgramPid("run"), SIGTERM);
    tmux_.WaitFor("run", "exit-status=143", 2);
    fs::remove(dir_ / "printer.fifo");  // reading the directory's files would wait on it
    ExpectTheChartSaved();
}

TEST_F(SlowPrinter, ACommandThatDoesNotFinishTimesOutAsError24) {
    PrintWhileTheCommandSleeps();
    std::string screen = tmux_.WaitFor("run", "exit-status=1");
    EXPECT_NE(screen.find("Unrecoverable Error 24 In Line"), std::string::npos) << screen;
    EXPECT_NE(screen.find("did not finish within"), std::string::npos) << screen;
    ExpectTheChartSaved();
}

TEST_F(CompanyFilesSession, ASecondSessionOnTheCompanyIsSentBackToTheCompanyPrompt) {
    Write("OTHER.GL1", "Other Ltd\r\n");
    Write("OTHER.GL2", FormatChart(kChart));
    Write("OTHER.LCK", "");
    Write("ACME.GL3", kRecords);
    ToMainMenu("first");
    const Files before = State();

    Open("second");
    tmux_.WaitFor("second", "ERROR! - ACME is in use by another session");
    tmux_.Keys("second", {"other", "Enter"});
    tmux_.WaitFor("second", "Period Ending:");
    EXPECT_EQ(State(), before);

    // The lock goes with the session that held it.
    tmux_.Keys("first", {"0"});
    tmux_.WaitFor("first", "exit-status=0");
    ToMainMenu("third");
}

// The lock holds whatever an editor does to the company files: each one replaced by a new file
// renamed over it while a session has the company open.
TEST_F(CompanyFilesSession, TheLockHoldsWhenEveryCompanyFileIsReplaced) {
    Write("ACME.GL3", kRecords);
    ToMainMenu("first");
    for (const std::string name : {"ACME.GL1", "ACME.GL2", "ACME.GL3"}) {
        Write(name + ".new", State()[name]);
        fs::rename(dir_ / (name + ".new"), dir_ / name);
    }
    Open("second");
    tmux_.WaitFor("second", "ERROR! - ACME is in use by another session");
}

const std::string kWithoutFlock = std::string("LD_PRELOAD=") + LOCK_REFUSING_SHIM;

// Where the file system refuses flock, as network shares may, the lock is an
// open-file-description lock, which keeps a second session out all the same.
TEST_F(CompanyFilesSession, WithoutFlockTheLockIsAnOpenFileDescriptionLock) {
    ToMainMenu("first", "acme", {kWithoutFlock});
    Open("second", "acme", {kWithoutFlock});
    tmux_.WaitFor("second", "ERROR! - ACME is in use by another session");
    tmux_.Keys("first", {"0"});
    tmux_.WaitFor("first", "exit-status=0");
    tmux_.WaitFor("second", "Enter A Valid Filename");
    tmux_.Keys("second", {"acme", "Enter"});
    tmux_.WaitFor("second", "Period Ending:");
}

// Where no lock works the company is refused at the prompt, which stays for another name.
TEST_F(CompanyFilesSession, WhereNoLockWorksTheCompanyPromptSaysSo) {
    Open("run", "acme", {kWithoutFlock, "LOCK_SHIM_REFUSE_OFD=1"});
    tmux_.WaitFor("run", "ERROR! - ACME cannot be locked on this file system");
    tmux_.WaitFor("run", "Enter A Valid Filename");
    tmux_.Keys("run", {"Escape"});
    tmux_.WaitFor("run", "exit-status=0");
    EXPECT_EQ(State()["ACME.GL2"], FormatChart(kChart));
}

// The descriptor that a traced call returned, or -1 for a line of another call.
int ReturnedDescriptor(const std::string& line, const std::string& call) {
    size_t equals = line.rfind(") = ");
    if (line.find(call) == std::string::npos || equals == std::string::npos) {
        return -1;
    }
    return std::atoi(line.c_str() + equals + 4);
}

// The first line of a period creates the file, and the directory is synced with the record, so
// that a power cut cannot take the new file away.
TEST_F(CompanyFilesSession, TheFirstLineOfAPeriodSyncsTheNewFileAndItsDirectory) {
    if (testing_support::RunCommand({"sh", "-c", "command -v strace"}).empty()) {
        GTEST_SKIP() << "strace is not installed";
    }
    std::string trace = (dir_ / ".." / (dir_.filename().string() + ".trace")).string();
    ToMainMenu("run", "acme", {}, "strace -f -o '" + trace + "' -e trace=openat,fsync,fdatasync");
    EnterOneLine("run", "100", "5000+");
    tmux_.WaitFor("run", "Exit?");
    tmux_.Keys("run", {"Y"});
    tmux_.WaitFor("run", "M A I N");
    tmux_.Keys("run", {"0"});
    tmux_.WaitFor("run", "exit-status=0");
    TransactionRecord written{"100", "CR", "121526", "X1", "Sale", "5000"};
    EXPECT_EQ(State()["ACME.GL3"], written.ToBytes());

    std::ifstream in(trace);
    std::string line;
    int file = -1;
    int directory = -1;
    bool fileSynced = false;
    bool directorySynced = false;
    while (std::getline(in, line)) {
        if (line.find("\"ACME.GL3\", O_RDWR|O_CREAT") != std::string::npos) {
            file = ReturnedDescriptor(line, "openat(");
        } else if (file >= 0 && line.find("O_DIRECTORY") != std::string::npos) {
            directory = ReturnedDescriptor(line, "openat(");
        } else if (file >= 0 &&
                   line.find("sync(" + std::to_string(file) + ")") != std::string::npos) {
            fileSynced = true;
        } else if (directory >= 0 &&
                   line.find("fsync(" + std::to_string(directory) + ")") != std::string::npos) {
            directorySynced = fileSynced;
        }
    }
    fs::remove(trace);
    EXPECT_GE(file, 0) << "the program did not create ACME.GL3";
    EXPECT_TRUE(fileSynced);
    EXPECT_TRUE(directorySynced) << "the directory was not synced after the record";
}

}  // namespace
}  // namespace ledger
