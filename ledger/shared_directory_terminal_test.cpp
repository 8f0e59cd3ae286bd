// The real program run by two real users on one company in a shared directory: what one user's
// run creates the other may go on writing, and a directory where the other could not save says
// so at the company prompt. Needs root to add the users; skipped otherwise.

#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ledger/data/chart_file.h"
#include "tests/support/tmux_server.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;

const ChartOfAccounts kChart{{{100, 1, 0, "Cash", 0}, {400, 1, 10, "Sales", 0}}};

class TwoUsers : public ::testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "adding users needs root";
        }
        if (!testing_support::TmuxServer::Available() ||
            testing_support::RunCommand({"sh", "-c", "command -v runuser useradd"}).empty()) {
            GTEST_SKIP() << "tmux, runuser or useradd is not installed";
        }
        std::string tag = std::to_string(getpid());
        group_ = "ldg" + tag;
        first_ = "lda" + tag;
        second_ = "ldb" + tag;
        // The user database may be locked a while by another run adding users of its own.
        if (!Succeeds({"groupadd", group_})) {
            group_.clear();
            GTEST_SKIP() << "groupadd failed";
        }
        for (std::string* user : {&first_, &second_}) {
            if (!Succeeds({"useradd", "-M", "-N", "-g", group_, "-s", "/bin/sh", *user})) {
                std::string failed = *user;
                user->clear();
                GTEST_SKIP() << "useradd " << failed << " failed";
            }
        }
        std::string pattern = (fs::temp_directory_path() / "ledger-shared-XXXXXX").string();
        base_ = mkdtemp(pattern.data());
        fs::permissions(base_, fs::perms(0755));
        dir_ = base_ / "books";
        fs::create_directory(dir_);
    }
    void TearDown() override {
        for (const std::string& user : {first_, second_}) {
            if (!user.empty()) {
                Succeeds({"userdel", user});
            }
        }
        if (!group_.empty()) {
            Succeeds({"groupdel", group_});
        }
        if (!base_.empty()) {
            fs::remove_all(base_);
        }
    }
    // The command, given at most 30 seconds.
    static bool Succeeds(std::vector<std::string> command) {
        command.insert(command.begin(), {"timeout", "30"});
        int status = 0;
        testing_support::RunCommand(command, &status);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    gid_t Group() const { return getgrnam(group_.c_str())->gr_gid; }
    // The directory's mode, and the company's two files made by the first user with `mode`.
    void Books(unsigned directoryMode, unsigned fileMode) {
        Succeeds({"chown", first_ + ":" + group_, dir_.string()});
        chmod(dir_.c_str(), directoryMode);
        for (const auto& [name, bytes] :
             {std::pair<std::string, std::string>{"ACME.GL1", "Acme\r\n"},
              {"ACME.GL2", FormatChart(kChart)}}) {
            std::ofstream(dir_ / name, std::ios::binary) << bytes;
            Succeeds({"chown", first_ + ":" + group_, (dir_ / name).string()});
            chmod((dir_ / name).c_str(), fileMode);
        }
    }
    // A run as `user` up to the main menu.
    void ToMainMenu(const std::string& user) {
        tmux_.Start(user, dir_.string(), LEDGER_BINARY, {"HOME=" + base_.string()},
                    "runuser -u " + user + " --");
        tmux_.WaitFor(user, "G E N E R A L");
        tmux_.Keys(user, {"x"});
        tmux_.WaitFor(user, "Company:");
        tmux_.Keys(user, {"acme", "Enter"});
        tmux_.WaitFor(user, "Period Ending:");
        tmux_.Keys(user, {"123126", "Enter"});
        tmux_.WaitFor(user, "M A I N");
    }
    void AddAccount(const std::string& user, const std::string& number) {
        tmux_.Keys(user, {"4"});
        tmux_.WaitFor(user, "Account Number:");
        tmux_.Keys(user, {number, "Enter", "Enter", "Enter", "By " + user, "Enter", "Escape"});
        tmux_.WaitFor(user, "M A I N");
    }
    void EnterLine(const std::string& user) {
        tmux_.Keys(user, {"1"});
        tmux_.WaitFor(user, "Cash Receipts");
        tmux_.Keys(user,
                   {"100", "Enter", "121526", "Enter", "X1", "Enter", "Sale", "Enter", "5000+"});
        tmux_.WaitFor(user, "50.00");
        tmux_.Keys(user, {"Escape"});
        tmux_.WaitFor(user, "Exit?");
        tmux_.Keys(user, {"Y"});
        tmux_.WaitFor(user, "M A I N");
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    testing_support::TmuxServer tmux_;
    std::string group_, first_, second_;
    fs::path base_, dir_;
};

// In a directory of the group, each new company file takes the chart's bits and group, so the
// second user's line and account are kept as the first user's were.
TEST_F(TwoUsers, WhatOneUserCreatesTheOtherMayGoOnWriting) {
    Books(02770, 0660);
    ToMainMenu(first_);
    AddAccount(first_, "9990");
    EnterLine(first_);
    tmux_.Keys(first_, {"0"});
    tmux_.WaitFor(first_, "exit-status=0");
    for (const std::string name : {"ACME.GL2", "ACME.GL3", "ACME.LCK", "~ACME.GL2"}) {
        struct stat st {};
        ASSERT_EQ(stat((dir_ / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 07777, 0660u) << name;
        EXPECT_EQ(st.st_gid, Group()) << name;
    }

    ToMainMenu(second_);
    AddAccount(second_, "9991");
    EnterLine(second_);
    tmux_.Keys(second_, {"0"});
    std::string screen = tmux_.WaitFor(second_, "exit-status=");
    EXPECT_NE(screen.find("exit-status=0"), std::string::npos) << screen;
    EXPECT_NE(Read("ACME.GL2").find(" 9990 "), std::string::npos);
    EXPECT_NE(Read("ACME.GL2").find(" 9991 "), std::string::npos);
    EXPECT_EQ(Read("ACME.GL3").size(), 2u * 56);
}

// In a sticky directory only the owner may replace the first user's files: the second user is
// told so at the company prompt, and a change made all the same is kept beside the chart.
TEST_F(TwoUsers, ASharedStickyDirectoryIsNamedAtTheCompanyPrompt) {
    Books(01777, 0666);
    ToMainMenu(first_);
    tmux_.Keys(first_, {"0"});
    tmux_.WaitFor(first_, "exit-status=0");

    tmux_.Start(second_, dir_.string(), LEDGER_BINARY, {"HOME=" + base_.string()},
                "runuser -u " + second_ + " --");
    tmux_.WaitFor(second_, "G E N E R A L");
    tmux_.Keys(second_, {"x"});
    tmux_.WaitFor(second_, "Company:");
    tmux_.Keys(second_, {"acme", "Enter"});
    tmux_.WaitFor(second_,
                  "ERROR! - ACME's files belong to another user here: changes cannot "
                  "be saved");
    tmux_.WaitFor(second_, "Period Ending:");
    tmux_.Keys(second_, {"123126", "Enter"});
    tmux_.WaitFor(second_, "M A I N");
    AddAccount(second_, "9991");
    tmux_.Keys(second_, {"0"});
    std::string screen = tmux_.WaitFor(second_, "exit-status=1");
    EXPECT_NE(screen.find("ACME.GL2.saved-" + second_), std::string::npos) << screen;
    EXPECT_NE(Read("ACME.GL2.saved-" + second_).find(" 9991 "), std::string::npos);
    EXPECT_EQ(Read("ACME.GL2"), FormatChart(kChart));
}

}  // namespace
}  // namespace ledger
