/*
 * Checks what GeneralErrorReport shows for an error code and a step, and the Flow it returns. Most
 * codes write one line at the cursor and go on; code 24 waits for a key on a screen of its own,
 * and code 68 ends the program.
 */
#include "nattern/error_report.h"

#include <gtest/gtest.h>

#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using testing::NatternHarness;

TEST(GeneralErrorReport, WarningsAndErrorLinesAtTheCursor) {
    // A case with endsLine false leaves the cursor on row 5 behind the text; the others move it to
    // row 6. An empty list of tones means that nothing may sound.
    struct Case {
        int code;
        int step;
        std::string text;
        bool endsLine;
        std::vector<int> tones;
    };
    for (const Case& c : std::vector<Case>{
             {57, 4140, "<< WARNING: I/O error >>;", true, {500}},
             {69, 4110, "<< WARNING: 'COM1:' buffer overflow >>", false, {500}},
             {52, 4140, "*** ERROR #  52   FROM LINE #  4140  ***", true, {}},
             {64, 3630, "*** ERROR #  64   FROM LINE #  3630  ***", true, {}},
             {25, 4472, "*** ERROR #  25   FROM LINE #  4472  ***", true, {}},
         }) {
        // A fresh harness for each case keeps tones and cursor position from carrying over.
        NatternHarness h;
        h.con.Locate(5, 3);
        h.Run([&] { return GeneralErrorReport(h.n, c.code, c.step); });
        EXPECT_EQ(h.flow, Flow::GoOn()) << c.code;
        EXPECT_EQ(h.Text(5, 3, static_cast<int>(c.text.size())), c.text);
        EXPECT_EQ(h.con.Row(), c.endsLine ? 6 : 5) << c.code;
        EXPECT_EQ(h.Tones(), c.tones);
    }
}

TEST(GeneralErrorReport, TheDeviceTimeOutScreenCarriesOnAtEnterOrGoesToTheMenu) {
    NatternHarness h;
    h.device.Type("\r");
    std::string screen;
    h.device.onPresent = [&](const console::TextScreen& s) {
        // Only the first screen presented is kept, since the report clears it before it returns.
        // Each row is 80 characters wide, so row 16 starts at offset 80 of the joined text.
        if (screen.empty()) {
            screen = s.RowText(12) + s.RowText(16);
        }
    };
    h.Run([&] { return GeneralErrorReport(h.n, 24, 3890); });
    EXPECT_EQ(h.flow, Flow::GoOn());
    EXPECT_EQ(screen.substr(0, 60), "A device timeout error has occurred.  Make sure the hardware");
    EXPECT_EQ(screen.substr(80, 50), "        any other key   to return to the main menu");
    EXPECT_EQ(h.Screen(), std::string(25, '\n'));

    NatternHarness other;
    other.device.Type("x");
    EXPECT_EQ(GeneralErrorReport(other.n, 24, 3890), Flow::Menu());
}

TEST(GeneralErrorReport, TheMissingAdapterEndsTheProgram) {
    NatternHarness h;
    EXPECT_EQ(GeneralErrorReport(h.n, 68, 3630), Flow::End(1));
    EXPECT_EQ(h.Text(12, 10, 53), "This program requires the asynchronous communications");
}

}  // namespace
}  // namespace nattern
