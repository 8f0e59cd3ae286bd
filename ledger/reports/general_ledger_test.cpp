/*
 * Checks the general ledger's printed text against small companies built in each test. The first
 * test compares a whole report byte for byte, the second looks only at the closing total, and the
 * third runs thousands of mixed records through the index and picks one account's lines out of the
 * pages. Amounts go in as whole cents and are expected as printed text, with a trailing minus for
 * credits.
 */
#include <gtest/gtest.h>

#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Line;
using testing::RecordsFile;
using testing::SmallCompanyTest;

const std::string kHeading = "Small Co\r\nGeneral Ledger\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
                             std::string(80, '-') + "\r\n";

class GeneralLedgerTest : public SmallCompanyTest {};

// Only detail accounts print; the detail is cut to 20 characters, the cross reference is not.
TEST_F(GeneralLedgerTest, EveryLineOfADetailAccount) {
    // Accounts 10 and 190 have types 1 and 3, so they must leave no trace in the expected text.
    Company({{10, 3, 1, "ASSETS", 0},
             {100, 1, 0, "Cash in Bank", 123456},
             {190, 1, 3, "FIXED", 0},
             {1000, 1, 10, "A sales acount name long", -50000}},
            {Line(100, 2500, "121526", "ABCDEFGHIJKLMNOPQRSTUVWX", "CK", "XR-123"),
             Line(1000, -2500, "120326", "Sale", "CR", "S-1")});
    // Cash ends at 123456 + 2500 = 125956 cents and the sales account at -50000 - 2500 = -52500.
    // The two period amounts cancel, which gives the closing 0.00.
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
    // 1000 - 250 + 5 = 755 cents. The total is the last line but one because the form feed takes
    // the last.
    std::vector<std::string> lines = PrintLines(ReportKind::kGeneralLedger);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string(64, ' ') + "           7.55 ");
}

// An account of thousands of records among those of another account and of blank ones, the
// file ending in a short record of it, of an earlier date: every record prints once, in order, with
// its amount, whatever page it falls on.
TEST_F(GeneralLedgerTest, AnAccountOfManyRecordsAmongOthers) {
    constexpr int kRecords = 2500;
    std::vector<TransactionRecord> records;
    for (int k = 1; k <= kRecords; ++k) {
        records.push_back(Line(100, k, "120126", "L" + std::to_string(k)));
        // With 833 records of account 200 and 500 without an account number, the records of
        // account 100 are not adjacent in the file and have to be brought together by the index.
        if (k % 3 == 0) {
            records.push_back(Line(200, -k, "120126", "Other"));
        }
        if (k % 5 == 0) {
            records.push_back(TransactionRecord{"", "JE", "120126", "", "Blank", "1"});
        }
    }
    std::string bytes = RecordsFile(records);
    // Only the first 50 bytes of this record are written, yet its date, detail and amount must
    // still be read. A list of whole records could not express that, so the files are written by
    // hand.
    bytes += Line(100, 7, "113026", "Short").ToBytes().substr(0, 50);
    h.WriteFile("SMALL.GL1", "Small Co\r\n");
    h.WriteFile("SMALL.GL2",
                FormatChart(ChartOfAccounts{{{100, 1, 0, "Cash", 0}, {200, 1, 0, "Bank", 0}}}));
    h.WriteFile("SMALL.GL3", bytes);
    h.OpenCompany("SMALL");
    std::vector<std::string> lines = PrintLines(ReportKind::kGeneralLedger);
    auto cents = [](int amount) {
        // Adding 100 keeps the leading zero: 7 gives "107", cut to "07", so the result is 0.07. It
        // works for amounts from zero up.
        std::string fraction = std::to_string(100 + amount % 100).substr(1);
        return std::to_string(amount / 100) + "." + fraction;
    };
    std::vector<std::string> cash;
    bool inCash = false;
    for (const std::string& line : lines) {
        if (line.rfind("100  Cash", 0) == 0) {
            inCash = true;
        } else if (inCash && line.rfind("     Total", 0) == 0) {
            break;
        } else if (inCash && line.rfind("     1", 0) == 0) {
            cash.push_back(line);
        }
    }
    ASSERT_EQ(cash.size(), static_cast<size_t>(kRecords + 1));
    // The short record is last in the file but has the earliest date, so it must print first and
    // line k of the rest sits at index k.
    EXPECT_EQ(cash.front().substr(0, 32), "     11-30-26  JE X-1     Short ");
    EXPECT_NE(cash.front().find(" 0.07 "), std::string::npos) << cash.front();
    for (int k = 1; k <= kRecords; ++k) {
        const std::string& line = cash[static_cast<size_t>(k)];
        // The padding to nine characters keeps L1 from matching L10.
        ASSERT_EQ(line.substr(0, 36), "     12-01-26  JE X-1     L" + std::to_string(k) +
                                          std::string(9 - std::to_string(k).size(), ' '))
            << line;
        ASSERT_NE(line.find(" " + cents(k) + " "), std::string::npos) << line;
    }
    // 2500 * 2501 / 2 + 7 = 3126257 cents, or 31262.57; the comma goes in before the last six
    // characters, giving 31,262.57.
    std::string total = cents(kRecords * (kRecords + 1) / 2 + 7);
    EXPECT_NE(LineOf(lines, "Total Cash")
                  .find(total.substr(0, total.size() - 6) + "," + total.substr(total.size() - 6)),
              std::string::npos)
        << LineOf(lines, "Total Cash");
}

}  // namespace
}  // namespace ledger
