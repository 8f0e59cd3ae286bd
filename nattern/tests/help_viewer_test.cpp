/*
 * Runs the viewer on small help files written into the harness's scratch directory and reads back
 * the screen it leaves. Keys are scripted before the run, because the viewer takes them as it
 * reaches its prompts; a viewer that wants more keys than were typed ends the run with
 * scriptRanOut set. The cases cover paging and prompts, characters that are not shown as they are,
 * and where the file is looked for.
 */
#include "nattern/help_viewer.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "nattern/tests/nattern_harness.h"
#include "tests/support/golden.h"

namespace nattern {
namespace {

using testing::NatternHarness;

// Each line carries its number, so a test can tell from a screen row which line of the file landed
// there.
std::string HelpText(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "Line " + std::to_string(i) + "\r\n";
    }
    return text;
}

TEST(HelpViewer, PagesOfTwentyTwoLinesAndTheEndPrompt) {
    NatternHarness h;
    // Fifty lines make pages of 22, 22 and 6, so there are two continue prompts and one end
    // prompt. Each carriage return in the script answers a continue prompt, and the blank answers
    // the last.
    h.WriteFile("NATTERN.DOC", HelpText(50));
    std::vector<std::string> pages;
    h.device.onPresent = [&](const console::TextScreen& screen) {
        pages.push_back(testing_support::ScreenText(screen));
    };
    h.device.Type("x\rz\r ");  // x and z are ignored at the continue prompts
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_FALSE(h.scriptRanOut);
    ASSERT_GE(pages.size(), 3u);
    testing_support::ExpectGolden("nattern/help_first_page.txt", pages[0]);
    EXPECT_EQ(h.Text(24, 20, 27), "[Press any key to continue]");
    EXPECT_EQ(h.Attribute(24, 27), console::MakeAttribute(31, 0));
    // The last six lines stand above the prompt.
    EXPECT_EQ(h.Text(18, 1, 7), "Line 45");
    EXPECT_EQ(h.Text(23, 1, 7), "Line 50");
}

TEST(HelpViewer, QQuitsAtTheContinuePrompt) {
    NatternHarness h;
    h.WriteFile("NATTERN.DOC", HelpText(50));
    h.device.Type("q");
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(24, 10, 47), "[Press <CR> to continue or <Q> to quit details]");
    EXPECT_EQ(h.Text(22, 1, 7), "Line 22");
}

TEST(HelpViewer, BackslashesAreNeverShownAndTabsWriteBlanks) {
    NatternHarness h;
    h.con.screen().Locate(1, 1);
    // The tab after "ab" fills columns 3 to 8, which puts the c in column 9.
    h.WriteFile("NATTERN.DOC", "a\\b\tc\r\n\\\\ line\\\r\nthird\r\n");
    h.device.Type("x");
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_EQ(h.Text(1, 1, 10), "ab      c ");
    EXPECT_EQ(h.Text(2, 1, 6), " line ");
    EXPECT_EQ(h.Text(3, 1, 6), "third ");
}

TEST(HelpViewer, AFileWithoutCarriageReturnsOrOfBinaryBytesIsShownWhole) {
    NatternHarness h;
    std::string binary;
    for (int i = 0; i < 256; ++i) {
        // 1Ah would end the file early and 12 is the form feed, so both give way to an x. In what
        // remains, CR and LF never stand next to each other.
        binary.push_back(static_cast<char>(i == 0x1a || i == 12 ? 'x' : i));
    }
    h.WriteFile("NATTERN.DOC", binary + binary);
    // One key is enough only if no continue prompt comes up, since those ignore an x.
    h.device.Type("x");
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(24, 20, 27), "[Press any key to continue]");
}

TEST(HelpViewer, AMissingFileIsReportedAndTheViewerEnds) {
    NatternHarness h;
    h.device.Type("x");
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(1, 1, 40), "*** ERROR #  53   FROM LINE #  6880  ***");
}

TEST(HelpViewer, TheInstalledCopyIsFoundWhenTheDirectoryHasNone) {
    NatternHarness h;
    std::filesystem::create_directory(h.directory() / "share");
    h.WriteFile("share/NATTERN.DOC", "installed\r\n");
    h.n.helpDirectory = (h.directory() / "share").string();
    h.device.Type("x");
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_EQ(h.Text(1, 1, 9), "installed");
    h.WriteFile("nattern.doc", "here\r\n");  // the current directory's, in any letter case
    // No key is left for this run, so it stops at the prompt and the screen is read as it stood
    // there.
    h.Run([&] { return HelpViewer(h.n); });
    EXPECT_EQ(h.Text(1, 1, 5), "here ");
}

TEST(DescriptionScreen, MOpensTheHelpFile) {
    NatternHarness h;
    h.WriteFile("NATTERN.DOC", "help text\r\n");
    // The script ends after this key, so RunProgram returns -1 with the help text still on the
    // screen.
    h.device.Type("m");
    h.RunProgram();
    EXPECT_EQ(h.Text(1, 1, 9), "help text");
}

}  // namespace
}  // namespace nattern
