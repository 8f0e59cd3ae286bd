/*
 * Checks the printed balance sheet against small charts built in each test. The tests cover the
 * full page text, the label and sign of the net line, where the totals restart, and a chart with
 * no net row. A chart row gives the account number first, its type third and its balance in cents
 * last; period transactions are passed as separate records.
 */
#include <gtest/gtest.h>

#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Blanks;
using testing::Line;
using testing::Padded;
using testing::SmallCompanyTest;

// Three heading lines and a blank one, repeated at the top of the page that follows a major total.
const std::string kHeading = Blanks(36) + "Small Co\r\n" + Blanks(34) + "Balance Sheet\r\n" +
                             Blanks(29) + "As At Thu, Dec 31, 2026\r\n\r\n";

class BalanceSheetTest : public SmallCompanyTest {};

// A major total (code 4) closes its page even with room left; the net row closes the sheet.
TEST_F(BalanceSheetTest, MajorTotalStartsANewPageAndNetRowEndsTheSheet) {
    // Loan shows balance and period together: -20000 - 10000 prints as 300.00-. The account after
    // the net row must not appear in the expected text.
    Company({{10, 3, 1, "ASSETS", 0},
             {100, 1, 0, "Cash", 50000},
             {290, 3, 4, "CLAIMS", 0},
             {400, 1, 0, "Loan", -20000},
             {995, 1, 11, "PROFIT", 0},
             {1000, 1, 0, "After the net row", 777}},
            {Line(400, -10000)});
    std::string columnTwo = Blanks(62);
    std::string expected =
        kHeading + "  ASSETS\r\n\r\n" + Padded("  Cash                           100", 46) +
        "         500.00 \r\n" + Blanks(46) + "  -------------          500.00 \r\n" + columnTwo +
        "  -------------\r\n" + columnTwo + "         500.00 \r\n" + columnTwo +
        "  =============\r\n\f\r\n" + kHeading + "  CLAIMS\r\n\r\n" +
        Padded("  Loan                           400", 46) + "         300.00-\r\n" +
        Padded("      Net Income", 46) + "         200.00-\r\n" + Blanks(46) +
        "  -------------          500.00-\r\n" + columnTwo + "  -------------\r\n" + columnTwo +
        "         500.00-\r\n" + columnTwo + "  -------------\r\n" + columnTwo +
        "         500.00-\r\n" + columnTwo + "  =============\r\n\f\r\n";
    EXPECT_EQ(Print(ReportKind::kBalanceSheet), expected);
}

TEST_F(BalanceSheetTest, NetLineByTheSignOfTheSum) {
    struct Case {
        double cashBalance;
        std::string netLine;
    };
    // The net is the negated cash balance, so 12345 prints as 123.45-. Zero is covered because it
    // falls on the Net Loss side.
    for (const Case& c : {Case{12345, "      Net Income" + Blanks(30) + "         123.45-"},
                          Case{-12345, "      Net Loss" + Blanks(32) + "         123.45 "},
                          Case{0, "      Net Loss" + Blanks(32) + "           0.00 "}}) {
        Company({{100, 1, 0, "Cash", c.cashBalance}, {995, 1, 11, "PROFIT", 0}});
        EXPECT_EQ(LineOf(PrintLines(ReportKind::kBalanceSheet), "Net "), c.netLine)
            << "cash " << c.cashBalance;
    }
}

// Subtotals (code 3) and group totals (code 5) each count from the row that ended the last.
TEST_F(BalanceSheetTest, SectionAndGroupTotalsReset) {
    // The amounts 1, 2, 4 and 8 make every sum of them distinct, so a total that restarts at the
    // wrong row shows which accounts it took in.
    Company({{100, 1, 0, "A", 100},
             {190, 1, 3, "SECOND", 0},
             {200, 1, 0, "B", 200},
             {290, 1, 5, "GROUP", 0},
             {300, 1, 0, "C", 400},
             {390, 1, 3, "THIRD", 0},
             {400, 1, 0, "D", 800},
             {995, 1, 11, "PROFIT", 0}});
    std::vector<std::string> lines = PrintLines(ReportKind::kBalanceSheet);
    std::vector<std::string> totals;
    for (const std::string& line : lines) {
        // Keeps the total and rule lines, whose first 46 columns are blank. The length test has to
        // come first: on an empty line the search gives npos, which also passes as >= 46.
        if (line.size() > 62 && line.find_first_not_of(' ') >= 46) {
            totals.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    // The details sum to 15.00, so the net is -15.00. The last section is 8 - 15 = -7, the last
    // group 4 + 8 - 15 = -3, and the major total 0.
    EXPECT_EQ(totals, (std::vector<std::string>{
                          "-------------            1.00 ",  // A
                          "-------------            2.00 ",  // B, at the group row
                          "-------------",
                          "3.00 ",  // group A + B
                          "-------------",
                          "-------------            4.00 ",  // C
                          "-------------            7.00-",  // D and the net income of 15.00
                          "-------------",
                          "3.00-",  // group: C + D + net
                          "-------------",
                          "0.00 ",  // major: everything and the net
                          "=============",
                      }));
}

TEST_F(BalanceSheetTest, WithoutANetRowEveryAccountIsListed) {
    // Sales has type 10 and is left out, while Late is still reached because no row of type 11
    // stops the sheet.
    Company({{100, 1, 0, "Cash", 100}, {1000, 1, 10, "Sales", -100}, {2000, 1, 0, "Late", 5}});
    std::vector<std::string> lines = PrintLines(ReportKind::kBalanceSheet);
    // Four heading lines, two accounts and the closing form feed.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4].substr(0, 8), "  Cash  ");
    EXPECT_EQ(lines[5].substr(0, 8), "  Late  ");
    EXPECT_EQ(lines[6], "\f");
}

}  // namespace
}  // namespace ledger
