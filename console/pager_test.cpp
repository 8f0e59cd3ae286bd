/*
 * Checks the pager from text conversion to the printer that uses it. Small shell scripts or
 * missing commands stand in for the pager through the PAGER variable, and what the script wrote
 * down shows how it was called. The printer tests replace the pager with a callback and compare
 * what it received with the file lpt1.txt.
 */
#include "console/pager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "console/headless_device.h"
#include "console/printer.h"
#include "tests/support/temp_directory.h"

namespace console {
namespace {

namespace fs = std::filesystem;

TEST(PagerText, LinesInUtf8WithoutCarriageReturnsOrFormFeeds) {
    struct Case {
        std::string printed;
        std::string shown;
    };
    for (const Case& c : {
             // Blank lines and trailing spaces are kept, while a line holding only a form feed
             // vanishes. Text without a final CR LF still gets its LF.
             Case{"", ""},
             Case{"Acme\r\n", "Acme\n"},
             Case{"a\r\n\f\r\nb\r\n\f\r\n", "a\nb\n"},
             Case{"\xC9\xCD\xBB 50\x9C\r\n", "\u2554\u2550\u2557 50\u00A3\n"},
             Case{"  \r\n\r\nlast", "  \n\nlast\n"},
         }) {
        EXPECT_EQ(PagerText(c.printed), c.shown) << c.printed;
    }
}

class Pager : public ::testing::Test {
  protected:
    // The environment belongs to the whole process, so a PAGER left set would reach later tests.
    void TearDown() override { unsetenv("PAGER"); }
    std::string Read(const std::string& name) const { return scratch_.Read(name); }
    // A pager that keeps what it was given, and the words it was started with.
    void FakePager() const {
        // The names are relative, and Read looks for them in the scratch directory, so the tests
        // rely on that being the current directory. The temporary stream closes at the end of the
        // statement, before the script is run.
        std::ofstream(dir_ / "fake-pager")
            << "#!/bin/sh\necho \"$#\" > words\necho \"$1\" > file\ncat \"$1\" > seen\n";
        fs::permissions(dir_ / "fake-pager", fs::perms::owner_all);
        setenv("PAGER", (dir_ / "fake-pager").c_str(), 1);
    }

    testing_support::ScratchDirectory scratch_{"pager-test"};
    // Initialised from scratch_, which therefore has to be declared first.
    const fs::path& dir_ = scratch_.path();
    HeadlessDevice device;
};

TEST_F(Pager, ShowsTheReportAndLeavesNoFileBehind) {
    FakePager();
    EXPECT_EQ(ShowInPager(device, "Balance Sheet\r\n\f\r\n"), "");
    EXPECT_EQ(Read("seen"), "Balance Sheet\n");
    // One argument: the path was passed whole and nothing was added.
    EXPECT_EQ(Read("words"), "1\n");
    std::string file = Read("file");
    ASSERT_FALSE(file.empty());
    // echo ended the path with a newline, which is cut off here. The assertion above keeps size()
    // - 1 from wrapping on an empty string.
    EXPECT_FALSE(fs::exists(file.substr(0, file.size() - 1)));
}

TEST_F(Pager, APagerThatCannotRunIsNamed) {
    setenv("PAGER", "no-such-pager-here", 1);
    EXPECT_EQ(ShowInPager(device, "x\r\n"), "Pager 'no-such-pager-here' not found");
    // Created without execute permission, for which the shell exits with 126.
    std::ofstream(dir_ / "not-runnable") << "text";
    setenv("PAGER", (dir_ / "not-runnable").c_str(), 1);
    // Only part is compared, because the message cuts the path at 24 characters and the path
    // varies.
    EXPECT_NE(ShowInPager(device, "x\r\n").find("cannot be run"), std::string::npos);
}

TEST_F(Pager, DefaultsToLessThatScrollsSideways) {
    unsetenv("PAGER");
    EXPECT_EQ(PagerCommand(), "less -S");
    // A PAGER that is set but empty counts as unset.
    setenv("PAGER", "", 1);
    EXPECT_EQ(PagerCommand(), "less -S");
    setenv("PAGER", "more", 1);
    EXPECT_EQ(PagerCommand(), "more");
}

// The printer "pager": every report in lpt1.txt as with the default printer, and each one
// shown once it is complete; a pager that fails leaves a notice naming the file.
TEST_F(Pager, ThePagerPrinterKeepsEachReportInLpt1AndShowsIt) {
    std::vector<std::string> shown;
    std::string verdict;
    // verdict is captured by reference, so the assignment further down changes what the later
    // report gets.
    Printer printer(OpenPrinter("pager", [&](std::string_view printed) {
        shown.emplace_back(printed);
        return verdict;
    }));
    for (const char* report : {"first", "second"}) {
        printer.BeginReport();
        printer.PrintLine(report);
        printer.EjectPage();
        printer.EndReport();
        EXPECT_EQ(printer.TakeNotice(), "");
    }
    // Each report reaches the viewer alone, while the file gathers them all. EjectPage accounts
    // for the form feed line.
    EXPECT_EQ(shown, (std::vector<std::string>{"first\r\n\f\r\n", "second\r\n\f\r\n"}));
    EXPECT_EQ(Read("lpt1.txt"), "first\r\n\f\r\nsecond\r\n\f\r\n");

    verdict = "Pager 'x' not found";
    printer.BeginReport();
    printer.PrintLine("third");
    printer.EndReport();
    EXPECT_EQ(printer.TakeNotice(), "Pager 'x' not found - the report is in lpt1.txt");
    // Taking the notice clears it.
    EXPECT_EQ(printer.TakeNotice(), "");
    EXPECT_EQ(Read("lpt1.txt"), "first\r\n\f\r\nsecond\r\n\f\r\nthird\r\n");
}

// Without a screen to show it on, "pager" is the file lpt1.txt alone.
TEST_F(Pager, WithoutAViewerThePagerPrinterIsLpt1) {
    Printer printer(OpenPrinter("pager"));
    printer.PrintLine("kept");
    printer.EndReport();
    EXPECT_EQ(Read("lpt1.txt"), "kept\r\n");
    // The word "pager" must not be taken for a file name.
    EXPECT_FALSE(fs::exists(dir_ / "pager"));
}

}  // namespace
}  // namespace console
