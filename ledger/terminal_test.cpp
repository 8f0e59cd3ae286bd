// Runs the real program on a pseudo-terminal (a tmux pane) through the terminal backend.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ledger/testing/tmux_server.h"

namespace {

using ledger::testing::RunCommand;

class TerminalSession : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ledger::testing::TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ledger-tty-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        for (const char* name : {"DEMO.GL1", "DEMO.GL2"}) {
            std::filesystem::copy_file(std::filesystem::path(LEDGER_EXAMPLES_DIR) / name,
                                       dir_ / name);
        }
        tmux_.Start("main", dir_.string(), LEDGER_BINARY);
    }
    void TearDown() override {
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }

    std::string Tmux(std::vector<std::string> args) { return tmux_.Tmux(std::move(args)); }
    std::string Screen() { return tmux_.Screen("main"); }
    void Keys(const std::vector<std::string>& keys) { tmux_.Keys("main", keys); }
    std::string WaitFor(const std::string& text) { return tmux_.WaitFor("main", text); }

    ledger::testing::TmuxServer tmux_;
    std::filesystem::path dir_;
};

TEST_F(TerminalSession, TitleScreenMainMenuAndExit) {
    std::string title = WaitFor("G E N E R A L     L E D G E R");
    EXPECT_NE(title.find("╡ QUILLMOR SYSTEMS INC. ╞"), std::string::npos) << title;
    EXPECT_NE(title.find("Press  ANY KEY  ..."), std::string::npos) << title;

    Keys({"x"});
    WaitFor("Company:");
    Keys({"demo", "Enter"});
    WaitFor("Period Ending:");
    Keys({"123126", "Enter"});
    std::string menu = WaitFor("M A I N    M E N U");
    EXPECT_NE(menu.find("◄ QUILLMOR SYSTEMS INC ►"), std::string::npos) << menu;
    EXPECT_NE(menu.find("General Ledger System V1.2"), std::string::npos) << menu;
    EXPECT_NE(menu.find("║    1  ...  Enter Transactions         6  ...  Balance Sheet        ║"),
              std::string::npos)
        << menu;
    EXPECT_NE(menu.find("SELECT  ...                           P/E: Thu, Dec 31, 2026"),
              std::string::npos)
        << menu;

    Keys({"0"});
    std::string after = WaitFor("exit-status=");
    EXPECT_NE(after.find("exit-status=0"), std::string::npos) << after;
    EXPECT_EQ(after.find("M A I N"), std::string::npos) << after;  // Program Exit cleared it
}

TEST_F(TerminalSession, EscAtTheCompanyPromptLeavesTheHeaderOnTheScreen) {
    WaitFor("G E N E R A L");
    Keys({"x"});
    WaitFor("Company:");
    Keys({"Escape"});
    std::string after = WaitFor("exit-status=");
    // The shell's own line below may scroll the top row away; the rest stays.
    EXPECT_NE(after.find("General Ledger System V1.2"), std::string::npos) << after;
    EXPECT_NE(after.find("Company:"), std::string::npos) << after;
}

TEST_F(TerminalSession, TerminatedByASignalRestoresTheTerminal) {
    WaitFor("G E N E R A L");
    std::string pid = Tmux({"display-message", "-p", "#{pane_pid}"});
    // The pane runs a shell that runs the program: signal the program, the shell's child.
    RunCommand({"pkill", "-TERM", "-P", pid.substr(0, pid.find('\n'))});
    std::string after = WaitFor("exit-status=");
    EXPECT_NE(after.find("exit-status=143"), std::string::npos) << after;
    EXPECT_NE(after.find("G E N E R A L"), std::string::npos) << after;  // the last screen stays
}

}  // namespace
