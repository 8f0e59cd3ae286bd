/*
 * Checks where messages and the clock appear, their colours, and how long a pause lasts, on the
 * harness's simulated clock and screen.
 */
#include "ledger/frame/messages.h"

#include <gtest/gtest.h>

#include "ledger/testing/ledger_harness.h"

namespace ledger {
namespace {

using testing::LedgerHarness;

TEST(MessageLine, CentresOnRowTwentyFour) {
    LedgerHarness h;
    MessageLine(h.con, "abc");
    EXPECT_EQ(h.Text(24, 39, 3), "abc");  // 38.5 rounds to 39
    // 40 - 39.5 is 0.5, which rounds to column 1, the leftmost one.
    MessageLine(h.con, std::string(79, 'x'));
    EXPECT_EQ(h.Text(24, 1, 1), "x");
}

TEST(ErrorMessage, BlinksBeepsPausesAndClears) {
    LedgerHarness h;
    console::Millis start = h.con.Now();
    std::string shown;
    uint8_t shownAttribute = 0;
    h.device.onPresent = [&](const console::TextScreen& screen) {
        // Only the first text on row 24 is kept, since the row is blank again by the end.
        if (shown.empty() && screen.RowText(24) != std::string(80, ' ')) {
            shown = screen.RowText(24);
            shownAttribute = screen.AttributeAt(24, 23);
        }
    };
    ErrorMessage(h.ledger, "Invalid Date!  Try Again.");
    // 34 characters start at column 40 - 17 = 23, which is index 22 in the string.
    EXPECT_EQ(shown.substr(22, 34), "ERROR! - Invalid Date!  Try Again.");
    EXPECT_EQ(shownAttribute, 0x8F);  // bright white, blinking
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(h.Row(24), std::string(80, ' '));
    EXPECT_GE(h.con.Now() - start, 2000);
    EXPECT_LE(h.con.Now() - start, 3000);
    // ClockText runs last and must put the cursor back on the message row.
    EXPECT_EQ(h.con.Row(), 24);
}

TEST(Pause, ReturnsWhenTheSecondsHaveMovedOnByThree) {
    LedgerHarness h;
    // From 58.40 seconds the pause drops the fraction and adds three: 61 seconds, so 9:06:01.00.
    h.device.SetLocalTime({2026, 12, 22, 9, 5, 58, 40});
    Pause(h.con);
    console::LocalTime now = h.con.LocalNow();
    EXPECT_EQ(now.minute, 6);
    EXPECT_EQ(now.second, 1);
    EXPECT_EQ(now.hundredths, 0);
}

TEST(ClockText, DrawsInReverseAndPutsTheCursorBack) {
    LedgerHarness h;
    h.device.SetLocalTime({2026, 12, 22, 13, 7, 0, 0});
    // A position away from the clock, so that a cursor left on row 2 would be noticed.
    h.con.Locate(10, 10);
    ClockText(h.con, h.ledger.clock);
    EXPECT_EQ(h.Text(2, 2, 7), "1:07pm ");
    EXPECT_EQ(h.Attribute(2, 2), 0x70);
    EXPECT_EQ(h.con.Row(), 10);
    EXPECT_EQ(h.con.Column(), 10);
}

}  // namespace
}  // namespace ledger
