/*
 * Checks the printer from both ends: its line folding and buffering against a sink in memory, and
 * its delivery to real files and shell commands chosen through LPT1. The delivery tests set LPT1
 * first and open the printer afterwards, because the setting is read once, at opening. They then
 * compare what landed on disk, or the number and text of the PrinterError. A command's output may
 * be read only after the report has ended or the printer is destroyed, since those are the points
 * where the command is waited for.
 */
#include "console/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace console {
namespace {

TEST(Printer, LinesEndWithCrLfAndFoldAfterTheWidth) {
    std::string bytes;
    Printer printer(std::make_unique<CapturePrinterSink>(bytes));
    printer.SetWidth(132);
    printer.PrintLine("abc");
    // The 132nd character already ends the line, so PrintLine's own line end adds an empty one:
    // hence the doubled CR LF in the expected bytes.
    printer.PrintLine(std::string(132, '-'));
    // The 133rd x opens a new line, which leaves the column at 1 until EndLine resets it.
    printer.Print(std::string(133, 'x'));
    printer.EndLine();
    printer.EjectPage();
    printer.Flush();
    std::string expected =
        "abc\r\n" + std::string(132, '-') + "\r\n\r\n" + std::string(132, 'x') + "\r\nx\r\n\f\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(Printer, NothingReachesTheSinkBeforeFlush) {
    std::string bytes;
    Printer printer(std::make_unique<CapturePrinterSink>(bytes));
    // Six bytes stay far below the 64 KiB at which EndLine flushes by itself.
    printer.PrintLine("held");
    EXPECT_EQ(bytes, "");
    printer.Flush();
    EXPECT_EQ(bytes, "held\r\n");
}

// The setting is process-wide, so each test clears it at its end; the process number and test name
// in the directory keep parallel runs apart.
class Lpt1Setting : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("printer_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        unsetenv("LPT1");
        std::filesystem::remove_all(dir_);
    }
    // Binary mode keeps CR LF visible. A file that cannot be opened reads as "", the same as an
    // empty one.
    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(Lpt1Setting, FileIsCreatedAndAppendedTo) {
    auto path = dir_ / "out.prn";
    { std::ofstream(path, std::ios::binary) << "old\r\n"; }
    setenv("LPT1", path.c_str(), 1);
    Printer printer(OpenConfiguredPrinter());
    printer.PrintLine("new");
    printer.Flush();
    EXPECT_EQ(ReadAll(path), "old\r\nnew\r\n");
}

TEST_F(Lpt1Setting, PipeFeedsACommand) {
    auto path = dir_ / "piped.prn";
    std::string setting = "|cat > '" + path.string() + "'";
    setenv("LPT1", setting.c_str(), 1);
    {
        // No report is begun here, so the flush starts the job. Leaving the block destroys the
        // sink, which ends the command's input and waits for it; only then is the file complete.
        Printer printer(OpenConfiguredPrinter());
        printer.PrintLine("through the pipe");
        printer.Flush();
    }
    EXPECT_EQ(ReadAll(path), "through the pipe\r\n");
}

TEST_F(Lpt1Setting, FailuresRaiseThePrinterErrors) {
    struct Case {
        std::string target;
        int number;
    };
    const Case cases[] = {
        {(dir_ / "missing-dir" / "out.prn").string(), 25},  // cannot be opened: device fault
        {"/dev/full", 27},                                  // no room: out of paper
        {"|exit 0", 25},                                    // a command that takes nothing
    };
    for (const Case& c : cases) {
        setenv("LPT1", c.target.c_str(), 1);
        Printer printer(OpenConfiguredPrinter());
        // The error can come out of PrintLine itself: folded lines take 134 bytes, so the 490th
        // brings the buffer to 65660 bytes and triggers the first send.
        try {
            // More than the printer holds back: it is sent before the report ends.
            printer.PrintLine(std::string(200000, 'x'));
            printer.Flush();
            ADD_FAILURE() << "no error for " << c.target;
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.number(), c.number) << c.target;
        }
    }
}

// Another user's link in the current directory must not make the printer write where it
// points; a path in LPT1 is the user's own and is followed as given.
TEST_F(Lpt1Setting, TheDefaultPrinterFileIsNotWrittenThroughALink) {
    std::filesystem::path victim = dir_ / "precious.txt";
    { std::ofstream(victim, std::ios::binary) << "keep"; }
    std::filesystem::create_symlink(victim, dir_ / "lpt1.txt");
    std::filesystem::path before = std::filesystem::current_path();
    // The default name is relative, so the link is met only from inside this directory. The old
    // directory is restored below, before this one is removed.
    std::filesystem::current_path(dir_);
    unsetenv("LPT1");
    try {
        Printer printer(OpenConfiguredPrinter());
        printer.PrintLine("x");
        printer.Flush();
        ADD_FAILURE() << "written through the link";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.number(), 25);
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(ReadAll(victim), "keep");
    // The same link given as a full path differs from the default name, so it is followed and the
    // text is appended to the target.
    setenv("LPT1", (dir_ / "lpt1.txt").c_str(), 1);
    Printer printer(OpenConfiguredPrinter());
    printer.PrintLine("x");
    printer.Flush();
    EXPECT_EQ(ReadAll(victim), "keepx\r\n");
}

// A file that a command makes, looked for a bounded time: the command runs on its own.
bool AppearsSoon(const std::filesystem::path& path) {
    // At most 500 waits of 10 ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        usleep(10000);
    }
    return std::filesystem::exists(path);
}

TEST_F(Lpt1Setting, APipeRunsTheCommandOnceForEachReport) {
    auto jobs = dir_ / "jobs.prn";
    auto started = dir_ / "started";
    // The touch comes before cat, so the marker appears without any input; the closing echo runs
    // only once cat has seen the end of its input.
    std::string setting = "|touch '" + started.string() + "'; cat >> '" + jobs.string() +
                          "'; echo end of job >> '" + jobs.string() + "'";
    setenv("LPT1", setting.c_str(), 1);
    Printer printer(OpenConfiguredPrinter());
    printer.BeginReport();
    EXPECT_TRUE(AppearsSoon(started)) << "the command starts with the report";
    printer.PrintLine("first report");
    printer.EndReport();
    // Waited for at the report's end: the whole job is there before the next report.
    EXPECT_EQ(ReadAll(jobs), "first report\r\nend of job\n");
    printer.BeginReport();
    printer.PrintLine("second report");
    printer.EndReport();
    EXPECT_EQ(ReadAll(jobs), "first report\r\nend of job\nsecond report\r\nend of job\n");
}

TEST_F(Lpt1Setting, ACommandThatFailsIsTheFailureOfItsReport) {
    struct Case {
        std::string command;
        std::string message;
    };
    // Each message is matched as a part of the whole. For the unknown command only the status is
    // checked, as the text after it is the shell's own wording.
    const Case cases[] = {
        {"exit 3", "printer |exit 3: exited with status 3"},
        {"cat >/dev/null; echo first; echo lp: no such queue >&2; exit 1",
         "exited with status 1: lp: no such queue"},
        {"no-such-print-command-here", "exited with status 127: "},
        {"kill -9 $$", "was ended by signal 9"},
        // The shell's read takes one line and leaves the rest of the report in the pipe.
        {"read first", "printer |read first: stopped reading before the report ended"},
    };
    auto errors = dir_ / "stderr.txt";
    for (const Case& c : cases) {
        std::string setting = "|" + c.command;
        setenv("LPT1", setting.c_str(), 1);
        Printer printer(OpenConfiguredPrinter());
        // The command's standard error must not reach the screen: catch ours meanwhile.
        fflush(stderr);
        // The redirection must precede BeginReport, because the command is started there and would
        // inherit this descriptor.
        int saved = dup(STDERR_FILENO);
        int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        std::string what;
        try {
            printer.BeginReport();
            printer.PrintLine("line 1");
            printer.PrintLine("line 2");
            printer.EndReport();
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.number(), 25) << c.command;
            what = e.what();
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
        // If nothing was thrown, the text is still empty and this check fails.
        EXPECT_NE(what.find(c.message), std::string::npos) << c.command << ": " << what;
        EXPECT_EQ(ReadAll(errors), "") << c.command;
    }
}

TEST_F(Lpt1Setting, AfterAFailedReportTheNextOneIsAJobOfItsOwn) {
    auto out = dir_ / "out.prn";
    auto failedOnce = dir_ / "failed-once";
    // The marker file makes the first run fail without reading and lets the second copy its input.
    std::string setting = "|if [ -e '" + failedOnce.string() + "' ]; then cat > '" + out.string() +
                          "'; else touch '" + failedOnce.string() + "'; exit 1; fi";
    setenv("LPT1", setting.c_str(), 1);
    Printer printer(OpenConfiguredPrinter());
    printer.BeginReport();
    printer.PrintLine("lost");
    // The sink lets go of the job before the error leaves it, and the buffer is emptied even on
    // failure, so the next report gets a fresh command and no trace of "lost".
    EXPECT_THROW(printer.EndReport(), PrinterError);
    printer.BeginReport();
    printer.PrintLine("delivered");
    printer.EndReport();
    EXPECT_EQ(ReadAll(out), "delivered\r\n");
}

}  // namespace
}  // namespace console
