/*
 * Checks the pieces the reports share: headings, page breaks, the stop hint, the Esc poll and the
 * account name line. The tests build a ReportRun on the harness's books and printer, call one
 * function, flush the printer and compare the bytes that came out. The screen tests read the
 * harness's console instead.
 */
#include "ledger/reports/report_frame.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger {
namespace {

using testing::LedgerHarness;

class ReportFrameTest : public ::testing::Test {
  protected:
    ReportFrameTest() {
        h.ledger.books.CompanyTitle = "Acme Widgets Co";
        h.ledger.period = PeriodTexts::Of("Thu, Dec 31, 2026");
    }

    // Returns the bytes of one heading alone: the flush brings them into h.printed, which is then
    // cleared so that the next call starts empty.
    std::string Heading(ReportKind kind) {
        ReportRun run{h.ledger.books, h.printer, h.ledger.period, kind};
        PrintReportHeading(run);
        EXPECT_EQ(run.LineCount, 3);
        h.printer.Flush();
        std::string bytes = h.printed;
        h.printed.clear();
        return bytes;
    }

    LedgerHarness h;
};

TEST_F(ReportFrameTest, HeadingOfEachKind) {
    EXPECT_EQ(Heading(ReportKind::kGeneralLedger),
              "Acme Widgets Co\r\nGeneral Ledger\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
                  std::string(80, '-') + "\r\n");
    // The 132 dashes fill the printer's line, which ends it once, and PrintLine ends it again,
    // hence two CR LF; the 80-dash rule above gets one.
    EXPECT_EQ(Heading(ReportKind::kTransactionListing),
              "Acme Widgets Co\r\nTransaction Listing\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
                  std::string(132, '-') + "\r\n\r\n");
    // The title's 15 characters give 40 - 7.5 = 32.5, rounded away from zero to 33 blanks.
    EXPECT_EQ(Heading(ReportKind::kBalanceSheet),
              std::string(33, ' ') + "Acme Widgets Co\r\n" + std::string(34, ' ') +
                  "Balance Sheet\r\n" + std::string(29, ' ') + "As At Thu, Dec 31, 2026\r\n\r\n");
    EXPECT_EQ(Heading(ReportKind::kIncomeStatement),
              std::string(33, ' ') + "Acme Widgets Co\r\n" + std::string(32, ' ') +
                  "Income Statement\r\n" + std::string(21, ' ') +
                  "For The Period Ended Thu, Dec 31, 2026\r\n\r\n");
}

TEST_F(ReportFrameTest, StatementTitleIsCentredAndNeverIndentedBelowZero) {
    struct Case {
        size_t length;
        size_t blanks;
    };
    // Length 79 gives 0.5, which rounds to 1; 81 gives -0.5, which rounds to -1 and must be held
    // at 0 before it becomes a string size. Length 131 stays just short of the 132 columns at
    // which the printer ends a line by itself.
    for (Case c :
         {Case{15, 33}, Case{16, 32}, Case{79, 1}, Case{80, 0}, Case{81, 0}, Case{131, 0}}) {
        h.ledger.books.CompanyTitle = std::string(c.length, 'T');
        for (ReportKind kind : {ReportKind::kBalanceSheet, ReportKind::kIncomeStatement}) {
            std::string bytes = Heading(kind);
            EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")),
                      std::string(c.blanks, ' ') + std::string(c.length, 'T'))
                << "title of " << c.length;
        }
    }
}

TEST_F(ReportFrameTest, PageBreaksAfterTheFiftySixthBodyLine) {
    ReportRun run{h.ledger.books, h.printer, h.ledger.period, ReportKind::kGeneralLedger};
    PrintReportHeading(run);
    // The heading counts as 3, so 55 lines reach 58, one short of the limit of 59. The next line
    // ejects the page and the new heading sets the count back to 3.
    for (int line = 1; line <= 55; ++line) {
        PrintReportLine(run, "x");
    }
    EXPECT_EQ(run.LineCount, 58);
    PrintReportLine(run, "x");
    EXPECT_EQ(run.LineCount, 3);
    h.printer.Flush();
    std::string heading =
        "Acme Widgets Co\r\nGeneral Ledger\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
        std::string(80, '-') + "\r\n";
    std::string body;
    for (int line = 1; line <= 56; ++line) {
        body += "x\r\n";
    }
    EXPECT_EQ(h.printed, heading + body + "\f\r\n" + heading);
}

TEST_F(ReportFrameTest, StopHintOnRowTwelve) {
    // ShowStopHint writes "Press " in whatever colour is current, so the colour is set first to
    // make the attribute at column 27 certain.
    h.con.SetColour(7, 0);
    ShowStopHint(h.con);
    EXPECT_EQ(h.Text(12, 27, 29), "Press  Esc  to stop printing.");
    EXPECT_EQ(h.Attribute(12, 27), 0x07);
    // "Press " takes columns 27 to 32, so the reversed " Esc " covers 33 to 37 and normal colour
    // returns at 38.
    EXPECT_EQ(h.Attribute(12, 33), 0x70);
    EXPECT_EQ(h.Attribute(12, 37), 0x70);
    EXPECT_EQ(h.Attribute(12, 38), 0x07);
    EXPECT_EQ(h.con.Row(), 13);
    EXPECT_EQ(h.con.Column(), 1);
}

TEST_F(ReportFrameTest, StopRequestedTakesOneKeyAndOnlyEscStops) {
    // Each call uses up one key, even one that does not stop the report; the fourth call finds
    // none waiting and returns false at once.
    h.device.Type("x").PressExtended(console::scan::kF1).Press(console::Key::Char(console::kEsc));
    EXPECT_FALSE(StopRequested(h.con));
    EXPECT_FALSE(StopRequested(h.con));
    EXPECT_TRUE(StopRequested(h.con));
    EXPECT_FALSE(StopRequested(h.con));
}

TEST_F(ReportFrameTest, AccountNameAtItsPositionCode) {
    // Codes below 1 print at the margin like 1; code 35 puts 34 blanks before the name.
    for (int code : {-3, 0, 1, 2, 35}) {
        h.ledger.books.chart.accounts = {Account{100, static_cast<int16_t>(code), 1, "ASSETS", 0}};
        ReportRun run{h.ledger.books, h.printer, h.ledger.period, ReportKind::kBalanceSheet};
        PrintReportHeading(run);
        h.printer.Flush();
        // Drops the heading so that only the name line is compared; slots count from 1.
        h.printed.clear();
        PrintAccountNameLine(run, 1);
        EXPECT_EQ(run.LineCount, 4);
        h.printer.Flush();
        EXPECT_EQ(h.printed,
                  std::string(static_cast<size_t>(std::max(0, code - 1)), ' ') + "ASSETS\r\n")
            << "position code " << code;
        h.printed.clear();
    }
}

}  // namespace
}  // namespace ledger
