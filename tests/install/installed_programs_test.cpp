// The programs as `cmake --install` lays them out under a prefix of the test's own, and the
// installed programs run from there as a user runs them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
#include "tests/support/tmux_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::TmuxServer;

using testing_support::MakeTempDirectory;
using testing_support::ReadFileBytes;

class InstalledPrograms : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefix_ = MakeTempDirectory("quillmor-prefix");
        int status = -1;
        log_ = RunCommand({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix_.string()},
                          &status);
        installed_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(prefix_); }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed:\n" << log_; }

    static inline fs::path prefix_;
    static inline std::string log_;
    static inline bool installed_ = false;
};

struct InstalledFile {
    const char* installed;  // under the prefix
    const char* source;     // under the source tree
};

TEST_F(InstalledPrograms, EachDataFileIsInstalledAsItIsInTheSourceTree) {
    const std::vector<InstalledFile> files = {
        {"share/quillmor/NATTERN.DOC", "nattern/NATTERN.DOC"},
        {"share/quillmor/examples/DEMO.GL1", "examples/DEMO.GL1"},
        {"share/quillmor/examples/DEMO.GL2", "examples/DEMO.GL2"},
        {"share/quillmor/examples/DEMO.GL3", "examples/DEMO.GL3"},
        {"share/man/man1/ledger.1", "man/ledger.1"},
        {"share/man/man1/nattern.1", "man/nattern.1"},
        {"share/man/man1/mover.1", "man/mover.1"},
    };
    for (const InstalledFile& file : files) {
        SCOPED_TRACE(file.installed);
        ASSERT_TRUE(fs::is_regular_file(prefix_ / file.installed));
        EXPECT_EQ(ReadFileBytes(prefix_ / file.installed),
                  ReadFileBytes(fs::path(SOURCE_DIR) / file.source));
    }
}

TEST_F(InstalledPrograms, EachProgramIsInBinAndItsHelpNamesItsManualPage) {
    for (const std::string program : {"ledger", "nattern", "mover"}) {
        SCOPED_TRACE(program);
        const fs::path binary = prefix_ / "bin" / program;
        ASSERT_EQ(access(binary.c_str(), X_OK), 0);
        const std::string help = RunCommand({binary.string(), "--help"});
        const std::string last = "See " + program + "(1).\n";
        EXPECT_TRUE(help.ends_with(last)) << help;
        EXPECT_TRUE(fs::is_regular_file(prefix_ / "share/man/man1" / (program + ".1")));
    }
}

TEST_F(InstalledPrograms, ManFindsThePagesUnderThePrefix) {
    if (RunCommand({"sh", "-c", "command -v man"}).empty()) {
        GTEST_SKIP() << "man is not installed";
    }
    const std::string manpath = (prefix_ / "share/man").string();
    for (const std::string program : {"ledger", "nattern", "mover"}) {
        const std::string where = RunCommand({"env", "MANPATH=" + manpath, "man", "-w", program});
        EXPECT_EQ(where, manpath + "/man1/" + program + ".1\n");
    }
}

// The installed nattern, started in a directory without a help file, shows the help file of the
// share directory; without that copy it reports the file missing.
class InstalledNattern : public InstalledPrograms {
  protected:
    void SetUp() override {
        InstalledPrograms::SetUp();
        if (!TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        elsewhere_ = MakeTempDirectory("nattern-elsewhere");
    }
    void TearDown() override { fs::remove_all(elsewhere_); }

    // The screen of the help viewer once it is done with the file.
    std::string HelpScreen() {
        std::string session = "help" + std::to_string(runs_++);
        tmux_.Start(session, elsewhere_.string(), (prefix_ / "bin/nattern").string(),
                    {"COM1=/dev/null", "LPT1=printer.txt"});
        tmux_.WaitFor(session, "DESCRIPTION");
        tmux_.Keys(session, {"m"});
        return tmux_.WaitFor(session, "to continue");
    }

    TmuxServer tmux_;
    fs::path elsewhere_;
    int runs_ = 0;
};

TEST_F(InstalledNattern, FindsItsHelpFileInTheShareDirectoryFromAnotherDirectory) {
    ASSERT_FALSE(fs::exists(elsewhere_ / "NATTERN.DOC"));
    ASSERT_FALSE(fs::exists(prefix_ / "bin/NATTERN.DOC"));
    // The report of a help file that cannot be opened; it may wrap at the screen's edge.
    const std::string report = "FROM LINE #  6880  ***";
    const std::string found = HelpScreen();
    EXPECT_EQ(found.find(report), std::string::npos) << found;

    const fs::path help = prefix_ / "share/quillmor/NATTERN.DOC";
    fs::rename(help, prefix_ / "NATTERN.DOC.away");
    const std::string missing = HelpScreen();
    fs::rename(prefix_ / "NATTERN.DOC.away", help);
    EXPECT_NE(missing.find(report), std::string::npos) << missing;
}

}  // namespace
