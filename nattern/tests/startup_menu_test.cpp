// The program from its start: title, description, menu, its choices and its end.

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "nattern/tests/nattern_harness.h"
#include "tests/support/golden.h"

namespace nattern {
namespace {

using console::MakeAttribute;
using testing::NatternHarness;
using testing_support::ExpectGolden;

// The text is 79 characters long, so the comparison with row 25 covers columns 1 to 79.
constexpr const char* kLegend =
    "[F1] reset / [F2] pswd / [F5] captr tgl / [F6] send tgl / [F9] Dir / [F10] menu";

TEST(StartUp, TitleStaysUpForAboutASecondBeforeTheDescription) {
    NatternHarness h;
    std::string title;
    console::Millis titleShownAt = 0;
    // The title is gone by the time the program stops, so it has to be caught while frames are
    // presented. The check for an empty title keeps the first frame that shows it, along with its
    // time.
    h.device.onPresent = [&](const console::TextScreen& screen) {
        if (title.empty() && screen.RowText(10).find("NATTERN") != std::string::npos) {
            title = testing_support::ScreenText(screen);
            titleShownAt = h.device.Now();
            EXPECT_EQ(screen.AttributeAt(10, 36), MakeAttribute(15, 0));
            EXPECT_EQ(screen.AttributeAt(11, 36), MakeAttribute(31, 0));
        }
    };
    console::Millis start = h.device.Now();
    h.RunProgram();
    ExpectGolden("nattern/title.txt", title);
    // The clock has not moved when the title appears, so the second that follows belongs to the
    // title's stay on the screen.
    EXPECT_EQ(titleShownAt, start);
    EXPECT_GE(h.device.Now() - start, 1000);  // the description waits for a key after it
    EXPECT_NE(h.Row(1).find("DESCRIPTION"), std::string::npos);
}

TEST(StartUp, TheDescriptionShowsTheDefaultParameters) {
    NatternHarness h;
    h.RunProgram();
    // With no keys scripted, the program stops at the description's wait for a key, which leaves
    // that screen in place for the checks.
    ASSERT_TRUE(h.scriptRanOut);
    ExpectGolden("nattern/description.txt", h.Screen());
    EXPECT_EQ(h.Text(1, 35, 11), "DESCRIPTION");
    EXPECT_EQ(h.Attribute(1, 35), MakeAttribute(0, 15));
    EXPECT_EQ(h.Attribute(23, 18), MakeAttribute(31, 0));  // the blinking M
    EXPECT_EQ(h.Text(25, 1, 79), kLegend);
    EXPECT_EQ(h.Attribute(25, 1), MakeAttribute(7, 0));
}

TEST(StartUp, WithoutTheAdapterTheProgramSaysSoAndEnds) {
    NatternHarness h;
    h.line.present = false;
    // The result 1 sets this ending apart from the normal one through choice 6, which returns 0.
    EXPECT_EQ(h.RunProgram(), 1);
    EXPECT_EQ(h.Text(12, 10, 53), "This program requires the asynchronous communications");
    EXPECT_EQ(h.Text(13, 10, 54), "adapter which has not been installed in this computer.");
    EXPECT_EQ(h.Tones(), std::vector<int>{500});
    // The line's own reason goes to the diagnostic text, while the screen shows the general
    // message.
    EXPECT_NE(h.n.diagnostic.find("test line: no such device"), std::string::npos);
}

TEST(Menu, TheMenuScreenAndItsTone) {
    NatternHarness h;
    // The x is the key that the description waits for; it brings up the menu.
    h.device.Type("x");
    h.RunProgram();
    ExpectGolden("nattern/menu.txt", h.Screen());
    EXPECT_EQ(h.Attribute(2, 30), MakeAttribute(0, 7));
    EXPECT_EQ(h.Text(18, 23, 10), "Choice ==>");
    EXPECT_EQ(h.Attribute(18, 30), MakeAttribute(31, 0));
    EXPECT_EQ(h.con.Row(), 18);
    EXPECT_EQ(h.con.Column(), 33);
    EXPECT_EQ(h.Attribute(25, 1), MakeAttribute(0, 7));
    EXPECT_EQ(h.Tones().back(), 1000);
}

TEST(Menu, AnInvalidChoiceIsShownForTwoSecondsAndBlanked) {
    // 0 and 7 lie just outside the choices 1 to 6, and x is not a digit at all.
    for (const char* key : {"7", "x", "0"}) {
        NatternHarness h;
        std::string message;
        // The message is blanked again before the run ends, so it is copied from the first frame
        // that has it.
        h.device.onPresent = [&](const console::TextScreen& screen) {
            if (message.empty() && screen.RowText(19).find("INVALID") != std::string::npos) {
                message = screen.RowText(19);
            }
        };
        h.device.Type(std::string("x") + key);
        h.RunProgram();
        // Offset 22 is column 23, where the "Choice ==>" prompt starts one row above.
        EXPECT_EQ(message.substr(22, 33), "*** INVALID CHOICE; try again ***") << key;
        EXPECT_EQ(h.Attribute(19, 1), MakeAttribute(0, 7));
        EXPECT_EQ(h.Row(19), std::string(80, ' '));
        std::vector<int> tones = h.Tones();
        // Guards the index from the end below, where the low tone of the refusal must come just
        // before the tone of the prompt.
        ASSERT_GE(tones.size(), 3u);
        EXPECT_EQ(tones[tones.size() - 2], 50);
        EXPECT_EQ(tones.back(), 1000);  // the prompt again
    }
}

TEST(Menu, FunctionKeysAtTheMenu) {
    NatternHarness h;
    h.device.Type("x").PressExtended(console::scan::kF5);
    h.RunProgram();
    // Written after the arrow, then mostly blanked by the prompt written again.
    EXPECT_EQ(h.Text(18, 61, 20), "o communication link");
    EXPECT_EQ(h.Text(19, 1, 1), ">");
    EXPECT_EQ(h.Text(18, 23, 10), "Choice ==>");

    NatternHarness again;
    again.device.Type("x").PressExtended(console::scan::kF10);
    again.RunProgram();
    EXPECT_EQ(again.Text(2, 30, 19), "COMMUNICATIONS MENU");
    // Row 1 held the description's heading, so a blank row shows that the screen was cleared for
    // the menu.
    EXPECT_EQ(again.Row(1), std::string(80, ' '));
}

TEST(Menu, ChoiceSixEndsTheProgramLeavingItsLastWords) {
    NatternHarness h;
    h.device.Type("x6");
    EXPECT_EQ(h.RunProgram(), 0);
    // The program returned by itself, not because the scripted keys ran out.
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.Text(12, 30, 27), "--- COMMUNICATION ENDED ---");
    EXPECT_EQ(h.Row(2), std::string(80, ' '));
}

TEST(Menu, ChoiceOneShowsTheDescriptionAgain) {
    NatternHarness h;
    h.device.Type("x1");
    h.RunProgram();
    // The menu leaves row 1 blank, so the heading found here comes from the second showing and not
    // from the start.
    EXPECT_EQ(h.Text(1, 35, 11), "DESCRIPTION");
}

TEST(Menu, F1StartsTheProgramOverWithTheDefaults) {
    NatternHarness h;
    h.device.Type("x4");  // the line opens
    h.device.PressExtended(console::scan::kF1);
    h.RunProgram();
    // One open and one close: starting over closes the line and does not open it again by itself.
    EXPECT_EQ(h.line.opens.size(), 1u);
    EXPECT_EQ(h.line.closes, 1);
    EXPECT_FALSE(h.n.terminal.LinkOpen);
    EXPECT_EQ(h.Text(1, 35, 11), "DESCRIPTION");
}

}  // namespace
}  // namespace nattern
