#include <gtest/gtest.h>

#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Line;
using testing::SmallCompanyTest;

const std::string kHeading = "Small Co\r\nGeneral Ledger\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
                             std::string(80, '-') + "\r\n";

class GeneralLedgerTest : public SmallCompanyTest {};

// Only detail accounts print; the detail is cut to 20 characters, the cross reference is not.
TEST_F(GeneralLedgerTest, EveryLineOfADetailAccount) {
    Company({{10, 3, 1, "ASSETS", 0},
             {100, 1, 0, "Cash in Bank", 123456},
             {190, 1, 3, "FIXED", 0},
             {1000, 1, 10, "A sales acount name long", -50000}},
            {Line(100, 2500, "121526", "ABCDEFGHIJKLMNOPQRSTUVWX", "CK", "XR-123"),
             Line(1000, -2500, "120326", "Sale", "CR", "S-1")});
    std::string expected =
        kHeading +
        "100  Cash in Bank                             Balance Forward          1,234.56 \r\n"
        "     12-15-26  CK XR-123  ABCDEFGHIJKLMNOPQRST            25.00 \r\n"
        "     Total Cash in Bank                                   25.00        1,259.56 \r\n"
        "\r\n"
        "1000 A sales acount name long                 Balance Forward            500.00-\r\n"
        "     12-03-26  CR S-1     Sale                            25.00-\r\n"
        "     Total A sales acount name long                       25.00-         525.00-\r\n"
        "\r\n"
        "\r\n"
        "                                                                           0.00 \r\n"
        "\f\r\n";
    EXPECT_EQ(Print(ReportKind::kGeneralLedger), expected);
}

TEST_F(GeneralLedgerTest, ClosingTotalOfAnUnbalancedPeriod) {
    Company({{100, 1, 0, "Cash", 0}, {200, 1, 0, "Bank", 0}},
            {Line(100, 1000), Line(200, -250), Line(100, 5)});
    std::vector<std::string> lines = PrintLines(ReportKind::kGeneralLedger);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(64, ' ') + "           7.55 ");
}

}  // namespace
}  // namespace ledger
