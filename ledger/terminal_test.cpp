// Runs the real program on a pseudo-terminal (a tmux pane) through the terminal backend.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/testing/terminal_steps.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_server.h"

namespace {

class TerminalSession : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        dir_ = testing_support::MakeTempDirectory("ledger-tty");
        for (const char* name : {"DEMO.GL1", "DEMO.GL2"}) {
            std::filesystem::copy_file(std::filesystem::path(LEDGER_EXAMPLES_DIR) / name,
                                       dir_ / name);
        }
        tmux_.Start("main", dir_.string(), LEDGER_BINARY, {printer_}, launcher_);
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
    // From the title screen to the main menu of the demo company; the menu's screen.
    std::string ToMainMenu() { return ledger::testing::ToMainMenu(tmux_, "main", "demo"); }

    testing_support::TmuxServer tmux_;
    std::filesystem::path dir_;
    std::string printer_ = "LPT1=lpt1.txt";
    std::string launcher_;  // shell words in front of the program
};

TEST_F(TerminalSession, TitleScreenMainMenuAndExit) {
    // The prompt is drawn last: once it shows, the whole title screen is there.
    std::string title = WaitFor("Press  ANY KEY  ...");
    EXPECT_NE(title.find("G E N E R A L     L E D G E R"), std::string::npos) << title;
    EXPECT_NE(title.find("╡ QUILLMOR SYSTEMS INC. ╞"), std::string::npos) << title;

    std::string menu = ToMainMenu();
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

TEST_F(TerminalSession, AltLettersAndCtrlJAreNoKeysWhileALoneEscStillLeaves) {
    WaitFor("G E N E R A L");
    Keys({"x"});
    WaitFor("Company:");
    // Alt+x reaches the program as Esc and x at once; Ctrl+J is not Enter; Ctrl+Right is a
    // control sequence. None is a key of the program, so the name typed around them is DEMO.
    Keys({"dem", "M-x", "C-j", "C-Right", "o", "Enter"});
    WaitFor("Period Ending:");
    Keys({"Escape"});
    std::string after = WaitFor("exit-status=");
    EXPECT_NE(after.find("exit-status=0"), std::string::npos) << after;
    EXPECT_NE(after.find("Period Ending:"), std::string::npos) << after;
}

TEST_F(TerminalSession, TerminatedByASignalRestoresTheTerminal) {
    WaitFor("G E N E R A L");
    kill(tmux_.ProgramPid("main"), SIGTERM);
    std::string after = WaitFor("exit-status=");
    EXPECT_NE(after.find("exit-status=143"), std::string::npos) << after;
    EXPECT_NE(after.find("G E N E R A L"), std::string::npos) << after;  // the last screen stays
}

// The program on a terminal whose terminfo entry has no colours.
class MonochromeSession : public TerminalSession {
  protected:
    MonochromeSession() { launcher_ = "env TERM=vt100"; }
    // The pane with the attributes of its cells as escape sequences.
    std::string AttributedScreen() { return Tmux({"capture-pane", "-p", "-e", "-t", "main"}); }
};

// The parameters of every SGR sequence in the text that set a colour.
std::vector<std::string> ColourParameters(const std::string& text) {
    std::vector<std::string> colours;
    for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        size_t end = text.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || text[end] != 'm') {
            continue;
        }
        std::stringstream parameters(text.substr(at + 2, end - at - 2));
        for (std::string p; std::getline(parameters, p, ';');) {
            int n = p.empty() ? 0 : std::stoi(p);
            bool colour = (n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) ||
                          (n >= 100 && n <= 107);
            if (colour) {
                colours.push_back(p);
            }
        }
    }
    return colours;
}

TEST_F(MonochromeSession, TheScreensUseReverseAndBoldInsteadOfColours) {
    ToMainMenu();
    std::string menu = AttributedScreen();
    EXPECT_TRUE(menu.starts_with("\x1b[7m ")) << menu;
    EXPECT_NE(menu.find("\x1b[1mM A I N    M E N U"), std::string::npos) << menu;
    EXPECT_NE(menu.find("\x1b[1m1\x1b[0m"), std::string::npos) << menu;  // the choice digits
    EXPECT_EQ(ColourParameters(menu), std::vector<std::string>{}) << menu;
    Keys({"0"});
    EXPECT_NE(WaitFor("exit-status=").find("exit-status=0"), std::string::npos);
}

TEST_F(MonochromeSession, TheScreenLeftBehindKeepsTheMonochromeLook) {
    WaitFor("G E N E R A L");
    Keys({"x"});
    WaitFor("Company:");
    Keys({"Escape"});
    WaitFor("exit-status=");
    std::string after = AttributedScreen();
    EXPECT_NE(after.find("\x1b[7m"), std::string::npos) << after;  // the header's reverse video
    EXPECT_NE(after.find("General Ledger System V1.2"), std::string::npos) << after;
    EXPECT_EQ(ColourParameters(after), std::vector<std::string>{}) << after;
}

TEST_F(TerminalSession, ATerminalWithColoursShowsTheHeaderInColour) {
    ToMainMenu();
    std::string menu = Tmux({"capture-pane", "-p", "-e", "-t", "main"});
    EXPECT_NE(ColourParameters(menu), std::vector<std::string>{}) << menu;
    Keys({"0"});
    WaitFor("exit-status=");
}

class PrinterCommandSession : public TerminalSession {
  protected:
    PrinterCommandSession() { printer_ = "LPT1=|cat >> jobs.prn; echo end of job >> jobs.prn"; }
    std::string Jobs() const {
        std::ifstream in(dir_ / "jobs.prn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PrinterCommandSession, EachReportReachesTheCommandWhenItEnds) {
    ToMainMenu();
    Keys({"6"});
    WaitFor("SELECT  ...");
    // The command has had the whole report and ended while the program goes on.
    std::string jobs = Jobs();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (jobs.find("end of job") == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        jobs = Jobs();
    }
    EXPECT_NE(jobs.find("Balance Sheet"), std::string::npos) << jobs;
    EXPECT_TRUE(jobs.ends_with("\f\r\nend of job\n")) << jobs;
    Keys({"0"});
    EXPECT_NE(WaitFor("exit-status=").find("exit-status=0"), std::string::npos);
}

class FailingPrinterCommandSession : public TerminalSession {
  protected:
    FailingPrinterCommandSession() {
        printer_ = "LPT1=|cat > /dev/null; echo lp: tray $((1 + 1)) is empty >&2; exit 1";
    }
};

TEST_F(FailingPrinterCommandSession, IsErrorTwentyFiveOfTheReportWithTheCommandsLastLine) {
    ToMainMenu();
    Keys({"6"});
    WaitFor("exit-status=");
    std::string after = Tmux({"capture-pane", "-p", "-J"});  // wrapped lines joined
    EXPECT_NE(after.find("Unrecoverable Error 25 In Line 310. Program Terminated."),
              std::string::npos)
        << after;
    EXPECT_NE(after.find(": exited with status 1: lp: tray 2 is empty\n"), std::string::npos)
        << after;
    EXPECT_NE(after.find("exit-status=1"), std::string::npos) << after;
    // The command's own line reached the terminal through that diagnostic only.
    size_t first = after.find("lp: tray 2 is empty");
    EXPECT_EQ(after.find("lp: tray 2 is empty", first + 1), std::string::npos) << after;
}

// LPT1=pager: each report in the pager on the whole terminal, and in lpt1.txt as well.
class PagerSession : public TerminalSession {
  protected:
    PagerSession() {
        printer_ = "LPT1=pager";
        launcher_ = "PAGER=./fake-pager";
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The screen without its two header rows, which carry the clock.
    static std::string BelowTheHeader(const std::string& screen) {
        size_t second = screen.find('\n', screen.find('\n') + 1);
        return screen.substr(second + 1);
    }
    // A pager that keeps what it was given, covers the whole screen and waits for Enter.
    void WriteFakePager() const {
        std::ofstream(dir_ / "fake-pager") << "#!/bin/sh\n"
                                              "cat \"$1\" > seen.txt\n"
                                              "clear\n"
                                              "for i in $(seq 1 25); do\n"
                                              "  printf '%080d\\n' 0 | tr 0 '#'\n"
                                              "done\n"
                                              "echo PAGER RUNNING\n"
                                              "read line\n";
        std::filesystem::permissions(dir_ / "fake-pager", std::filesystem::perms::owner_all);
    }
};

TEST_F(PagerSession, ShowsTheReportAndGivesTheScreenBackAsItWas) {
    WriteFakePager();
    std::string menu = ToMainMenu();
    Keys({"6"});
    WaitFor("PAGER RUNNING");
    Keys({"Enter"});
    std::string back = WaitFor("M A I N");
    EXPECT_EQ(back.find("#"), std::string::npos) << back;
    EXPECT_EQ(BelowTheHeader(back), BelowTheHeader(menu));
    std::string printed = Read("lpt1.txt");
    EXPECT_NE(printed.find("Balance Sheet\r\n"), std::string::npos);
    std::string seen = Read("seen.txt");
    EXPECT_NE(seen.find("Balance Sheet\n"), std::string::npos);
    EXPECT_EQ(seen.find('\r'), std::string::npos);
    Keys({"0"});
    EXPECT_NE(WaitFor("exit-status=").find("exit-status=0"), std::string::npos);
}

class MissingPagerSession : public PagerSession {
  protected:
    MissingPagerSession() { launcher_ = "PAGER=no-such-pager"; }
};

TEST_F(MissingPagerSession, KeepsTheReportInLpt1AndSaysWhy) {
    ToMainMenu();
    Keys({"7"});
    std::string shown =
        WaitFor("ERROR! - Pager 'no-such-pager' not found - the report is in lpt1.txt");
    EXPECT_NE(shown.find("Press  Esc  to stop printing."), std::string::npos) << shown;
    WaitFor("M A I N");
    EXPECT_NE(Read("lpt1.txt").find("Income Statement\r\n"), std::string::npos);
    Keys({"0"});
    EXPECT_NE(WaitFor("exit-status=").find("exit-status=0"), std::string::npos);
}

// The default pager: less, whose 132 columns scroll sideways.
class LessPagerSession : public PagerSession {
  protected:
    LessPagerSession() { launcher_ = "env -u PAGER LESS= LESSKEY=/dev/null"; }
};

TEST_F(LessPagerSession, ShowsTheReportInLessUntilItIsLeft) {
    if (testing_support::RunCommand({"sh", "-c", "command -v less"}).empty()) {
        GTEST_SKIP() << "less is not installed";
    }
    std::string menu = ToMainMenu();
    Keys({"8"});
    std::string shown = WaitFor("Balance Forward");
    EXPECT_EQ(shown.find("General Ledger System"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Period Ended Thu, Dec 31, 2026"), std::string::npos) << shown;
    Keys({"q"});
    std::string back = WaitFor("M A I N");
    EXPECT_EQ(back.find("Balance Forward"), std::string::npos) << back;
    EXPECT_EQ(BelowTheHeader(back), BelowTheHeader(menu));
    Keys({"0"});
    EXPECT_NE(WaitFor("exit-status=").find("exit-status=0"), std::string::npos);
}

}  // namespace
