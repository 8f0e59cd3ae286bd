#include "ledger/frame/picture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ledger/data/ledger_error.h"

namespace ledger {
namespace {

TEST(FormatPicture, NumericFields) {
    struct Case {
        const char* picture;
        PictureValue value;
        std::string expected;
    };
    const Case cases[] = {
        {"##,###,###.##-", 1234567.8, " 1,234,567.80 "},
        {"##,###,###.##-", -5.0, "         5.00-"},
        {"##,###,###.##-", 0.0, "         0.00 "},
        {"####", 7.0, "   7"},
        {"####", -12.0, " -12"},
        {"####", 7.5, "   8"},
        {"####", -7.5, "  -8"},
        {"####", 12345.0, "%12345"},
        {"##", 5.0, " 5"},
        {" ###.## ", Single{12.5f}, "  12.50 "},
        {" ###.## ", Single{12.345f}, "  12.35 "},  // rounded on its seven digits
        {" ###.## ", Single{1234.5f}, " %1234.50 "},
        {"##,###,###.##", 1000.0, "     1,000.00"},
        {"##,###,###.##", 999.995, "     1,000.00"},
        {"##,###,###.##", 0.005, "         0.01"},
        {"##,###,###.##", -0.004, "         0.00"},
        {"##,###,###.##", 123456789012.0, "%123,456,789,012.00"},
        {"########.##-", -123.45, "     123.45-"},
        {"########.##-", 100.0, "     100.00 "},
        {"  ##,###,###.##-", -1500.0, "       1,500.00-"},
        {"####.##", -0.5, "  -0.50"},
        {".##", 0.25, ".25"},
        {"########.##-", 1e308, "%1" + std::string(308, '0') + ".00 "},
        // Values without digits print as their overflow form too.
        {"  ##,###,###.##-", HUGE_VAL, "  %inf "},
        {"  ##,###,###.##-", -HUGE_VAL, "  %inf-"},
        {"####", -HUGE_VAL, "%-inf"},
        {"####", std::nan(""), "%nan"},
        {"########.##-", -std::nan(""), "%nan "},
        {" ###.## ", Single{HUGE_VALF}, " %inf "},
        {" ###.## ", Single{std::nanf("")}, " %nan "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPicture(c.picture, {c.value}), c.expected) << c.picture;
    }
}

TEST(FormatPicture, TextFieldsPadOrCut) {
    EXPECT_EQ(FormatPicture("\\  \\|", {std::string("AB")}), "AB  |");
    EXPECT_EQ(FormatPicture("\\  \\|", {std::string("ABCDEF")}), "ABCD|");
    EXPECT_EQ(FormatPicture("[\\ \\]", {std::string("")}), "[   ]");
}

TEST(FormatPicture, FieldsTakeTheValuesInOrder) {
    EXPECT_EQ(FormatPicture("##,###,###.##  ##,###,###.##-", {150.0, -75.25}),
              "       150.00          75.25-");
    std::string balanceForward =
        "\\  \\ \\" + std::string(28, ' ') + "\\           Balance Forward   " + "  ##,###,###.##-";
    EXPECT_EQ(
        FormatPicture(balanceForward, {std::string("1000"), std::string("Cash in Bank"), 1234.5}),
        "1000 Cash in Bank                             Balance Forward          1,234.50 ");
}

TEST(FormatPicture, LiteralsAndMissingValues) {
    EXPECT_EQ(FormatPicture("Total: ####!", {5.0}), "Total:    5!");
    EXPECT_EQ(FormatPicture("a ## b ## c", {1.0}), "a  1 b ");
    EXPECT_EQ(FormatPicture("  -------------", {}), "  -------------");
}

TEST(FormatPicture, WiderThanTwentyFourPositionsIsIllegal) {
    EXPECT_THROW(FormatPicture(std::string(25, '#'), {1.0}), LedgerError);
    EXPECT_NO_THROW(FormatPicture(std::string(24, '#'), {1.0}));
}

}  // namespace
}  // namespace ledger
