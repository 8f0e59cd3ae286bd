/*
 * Prints income statements for small made-up companies and compares them byte for byte, or looks
 * at single lines. A test writes its chart and records with Company, then Print runs the report
 * and hands back the printer's text, so the percent base, the rows and the closing lines are
 * checked together. Amounts go in as cents, with credits negative, and come out in units with a
 * trailing minus. The last test calls ComputePercentBase directly to check its sums and what it
 * does with the file.
 */
#include "ledger/reports/income_statement.h"

#include <gtest/gtest.h>

#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Blanks;
using testing::Line;
using testing::SmallCompanyTest;

// The title has 8 characters, so it is centred by 40 - 8/2 = 36 blanks; a longer company name
// would need another count here. The second CR LF is the empty fourth heading line.
const std::string kHeading = Blanks(36) + "Small Co\r\n" + Blanks(32) + "Income Statement\r\n" +
                             Blanks(21) + "For The Period Ended Thu, Dec 31, 2026\r\n\r\n";
const std::string kRule = Blanks(31) + "  -------------  ------   -------------  ------\r\n";
const std::string kDoubleRule = Blanks(31) + "  =============  ======   =============  ======\r\n";

class IncomeStatementTest : public SmallCompanyTest {};

// The base is every account numbered 1000-1999, whatever its type; percentages are absolute.
TEST_F(IncomeStatementTest, PeriodAndYearWithTheirPercentages) {
    // Deposits, with code 0, gets no row but still counts in the base: the period base is -1,000 -
    // 1,500 - 500 = -3,000.00, and the year adds the carried -2,000 - 1,000 to reach -6,000.00.
    Company({{100, 1, 0, "Cash", 0},
             {995, 3, 11, "REVENUE", 0},
             {1000, 1, 10, "Sales A", -200000},
             {1010, 1, 10, "Sales B", 0},
             {1500, 1, 0, "Deposits", -100000},
             {2000, 1, 10, "Costs", 0}},
            {Line(1000, -100000), Line(1010, -150000), Line(1500, -50000), Line(2000, 300000)});
    // Year to date is the carried balance plus the period: Sales A has -2,000 - 1,000 = -3,000.00,
    // half of the year's base. The net line adds only the printed accounts, so the period gives
    // -1,000 - 1,500 + 3,000 = 500.00, which is 16.67 percent of 3,000.
    std::string expected =
        kHeading + "  REVENUE\r\n" +
        "  Sales A                  1000       1,000.00-  33.33        3,000.00-  50.00 \r\n" +
        "  Sales B                  1010       1,500.00-  50.00        1,500.00-  25.00 \r\n" +
        "  Costs                    2000       3,000.00  100.00        3,000.00   50.00 \r\n" +
        kRule +
        "                                        500.00   16.67        1,500.00-  25.00 \r\n" +
        kRule +
        "NET LOSS/INCOME                         500.00   16.67        1,500.00-  25.00 \r\n" +
        kDoubleRule + "\f\r\n";
    EXPECT_EQ(Print(ReportKind::kIncomeStatement), expected);
}

TEST_F(IncomeStatementTest, PercentagesAreZeroOnAZeroBase) {
    // Neither account number lies in 1000 to 1999, so both bases are zero and the division must be
    // avoided; the carried 50.00 still prints.
    Company({{995, 1, 11, "REVENUE", 0}, {2000, 1, 10, "Costs", 5000}});
    EXPECT_EQ(LineOf(PrintLines(ReportKind::kIncomeStatement), "Costs"),
              "  Costs                    2000           0.00    0.00           50.00    0.00 ");
}

TEST_F(IncomeStatementTest, ClosingLabelNamesPeriodAndYear) {
    struct Case {
        long long period;
        double balance;
        std::string label;
    };
    // The first word follows the period's sign and the second the year's, which is balance plus
    // period: 100 and -300 make -200, hence LOSS/INCOME. Zero counts as income.
    for (const Case& c : {Case{100, 50, "NET LOSS/LOSS"}, Case{100, -300, "NET LOSS/INCOME"},
                          Case{-100, 300, "NET INCOME/LOSS"}, Case{-100, 0, "NET INCOME/INCOME"},
                          Case{0, 0, "NET INCOME/INCOME"}}) {
        Company({{995, 1, 11, "REVENUE", 0}, {3000, 1, 10, "Rent", c.balance}},
                {Line(3000, c.period)});
        // The label holds only single blanks, so the first double blank marks its end.
        std::string line = LineOf(PrintLines(ReportKind::kIncomeStatement), "NET ");
        EXPECT_EQ(line.substr(0, line.find("  ")), c.label)
            << "period " << c.period << ", balance " << c.balance;
    }
}

// Without a code 11 row the totals run from the first account; codes 12 to 15 never reset the
// running totals, only the subtotals.
TEST_F(IncomeStatementTest, SubtotalsAndRunningTotalsThroughTheRowCodes) {
    // Without records there is no TransactionsFile, so the period column stays zero and the year
    // column shows the carried balances alone.
    Company({{1000, 1, 10, "Sales", -90000},
             {1990, 1, 12, "COSTS", 0},
             {2000, 1, 10, "Purchases", 30000},
             {2990, 1, 13, "EXPENSES", 0},
             {2995, 3, 15, "Selling", 0},
             {3000, 1, 10, "Wages", 20000},
             {3990, 1, 14, "TOTAL BEFORE TAX", 0},
             {4000, 1, 10, "Tax", 10000}});
    // Code 13 prints the running total as GROSS PROFIT, -900 + 300 = -600.00, before its own name;
    // code 14 uses its own name for -600 + 200 = -400.00. The last subtotal is the tax alone,
    // while the net line carries on to -300.00.
    std::string expected =
        kHeading +
        "  Sales                    1000           0.00    0.00          900.00- 100.00 \r\n" +
        kRule +
        "                                          0.00    0.00          900.00- 100.00 \r\n" +
        kRule + "\r\nCOSTS\r\n" +
        "  Purchases                2000           0.00    0.00          300.00   33.33 \r\n" +
        kRule +
        "                                          0.00    0.00          300.00   33.33 \r\n" +
        kRule +
        "GROSS PROFIT                              0.00    0.00          600.00-  66.67 \r\n" +
        "\r\nEXPENSES\r\n\r\n  Selling\r\n" +
        "  Wages                    3000           0.00    0.00          200.00   22.22 \r\n" +
        kRule +
        "                                          0.00    0.00          200.00   22.22 \r\n" +
        kRule +
        "TOTAL BEFORE TAX                          0.00    0.00          400.00-  44.44 \r\n" +
        kRule +
        "  Tax                      4000           0.00    0.00          100.00   11.11 \r\n" +
        kRule +
        "                                          0.00    0.00          100.00   11.11 \r\n" +
        kRule +
        "NET INCOME/INCOME                         0.00    0.00          300.00-  33.33 \r\n" +
        kDoubleRule + "\f\r\n";
    EXPECT_EQ(Print(ReportKind::kIncomeStatement), expected);
}

TEST_F(IncomeStatementTest, PercentBaseReadsEveryRecordAndKeepsNoEmptyFile) {
    // The blank record in the middle must be passed over without ending the read: -50 after it
    // still counts, giving -100 - 50 = -150.
    Company(
        {{1000, 1, 10, "Sales", -700}, {1999, 1, 0, "Other", -300}, {2000, 1, 10, "Cost", 1000}},
        {Line(1000, -100), Line(2000, 100), TransactionRecord{}, Line(1999, -50)});
    PercentBase base = ComputePercentBase(h.ledger.books);
    EXPECT_EQ(base.OpeningBase, -1000);
    EXPECT_EQ(base.PeriodBase, -150);
    EXPECT_FALSE(h.ledger.books.transactions.IsOpen());

    // An empty file must leave a zero base and be gone from the directory afterwards.
    h.WriteFile("SMALL.GL3", "");
    base = ComputePercentBase(h.ledger.books);
    EXPECT_EQ(base.PeriodBase, 0);
    EXPECT_FALSE(h.Exists("SMALL.GL3"));
}

}  // namespace
}  // namespace ledger
