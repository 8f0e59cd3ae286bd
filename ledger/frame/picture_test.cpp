/*
 * Pins the exact text FormatPicture produces, by comparing it with literal results and, for
 * whole-cent amounts, with a second layout built here from integers. The table tests run one
 * picture and one value per row through a loop, while the pseudo-random test starts from a fixed
 * seed, so a failure comes back on the next run. The remaining tests cover text fields, several
 * fields in one picture, literals and the widest legal field. Blanks in the expected strings
 * matter, since padding and the sign column are part of the result.
 */
#include "ledger/frame/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ledger/data/ledger_error.h"

namespace ledger {
namespace {

TEST(FormatPicture, NumericFields) {
    struct Case {
        const char* picture;
        PictureValue value;
        std::string expected;
    };
    // Under a trailing "-" the sign has its own column, blank for 1234567.8 and "-" for -5.0.
    // Without one the minus takes a digit position, so -12 in four places gives " -12". A value
    // that rounds to zero loses its sign, as -0.004 does. An overflow lets the field grow, so the
    // literals after it move right.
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
        // PictureValue does not convert to double, so the braces build a list of one value and
        // select the vector overload.
        EXPECT_EQ(FormatPicture(c.picture, {c.value}), c.expected) << c.picture;
    }
}

// Whole cents are laid out by integer arithmetic; the digits must be those that rounding the
// value on its 16 significant digits gives, at the edges of that shortcut as well.
TEST(FormatPicture, WholeCentsAndTheEdgesOfTheirShortcut) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    // The double nearest 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00; its 16 digits, 1.005000000000000, give 1.01.
    const Case cases[] = {
        {"  ##,###,###.##-", 0.01, "           0.01 "},
        {"  ##,###,###.##-", -0.01, "           0.01-"},
        {"  ##,###,###.##-", -0.0, "           0.00 "},
        {"  ##,###,###.##-", 99999999.99, "  99,999,999.99 "},
        {"  ##,###,###.##-", -100000000.0, "  %100,000,000.00-"},
        {"  ##,###,###.##-", 9999999999999.99, "  %9,999,999,999,999.99 "},    // 15 digits
        {"  ##,###,###.##-", 12345678901234.56, "  %12,345,678,901,234.56 "},  // 16: rounded
        {"  ##,###,###.##-", 0.125, "           0.13 "},  // not whole cents: half away from 0
        {"  ##,###,###.##-", -0.125, "           0.13-"},
        {"  ##,###,###.##-", 1.005, "           1.01 "},  // the 16 digits of 1.005 round up
        {"####", 9999.0, "9999"},
        {"####", 0.0, "   0"},
        {".##", 0.0, ".00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPicture(c.picture, c.value), c.expected) << c.picture << " " << c.value;
        EXPECT_EQ(FormatPicture(c.picture, {c.value}), c.expected) << c.picture << " " << c.value;
    }
}

// Every whole-cent amount of up to 15 digits prints as its digits grouped by thousands with
// two decimals, whatever binary fraction the division by 100 leaves.
TEST(FormatPicture, WholeCentsPrintTheirOwnDigits) {
    auto expected = [](long long cents) {
        std::string integer = std::to_string(std::llabs(cents) / 100);
        // The index is signed because it starts at zero or below for up to three digits, where no
        // comma is due. 1234567 takes commas at 4 and then at 1, giving 1,234,567.
        for (int at = static_cast<int>(integer.size()) - 3; at > 0; at -= 3) {
            integer.insert(static_cast<size_t>(at), ",");
        }
        std::string fraction = std::to_string(std::llabs(cents) % 100);
        std::string text =
            integer + "." + (fraction.size() < 2 ? "0" : "") + fraction + (cents < 0 ? "-" : " ");
        // 14 is the width of the picture used below, sign column included; longer text is the
        // overflow form.
        return text.size() > 14 ? "%" + text : std::string(14 - text.size(), ' ') + text;
    };
    unsigned long long state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        long long limit = 1;
        // The number of digits is drawn first, so short amounts come up as often as long ones; a
        // plain draw below 10^15 would hardly ever give a small amount.
        for (int digits = 1 + static_cast<int>((state >> 33) % 15); digits > 0; --digits) {
            limit *= 10;
        }
        long long cents =
            static_cast<long long>((state >> 11) % static_cast<unsigned long long>(limit));
        // The generator's multiplier and addend are both odd, so the lowest bit flips on each
        // round and the signs alternate.
        cents = (state & 1) ? -cents : cents;
        ASSERT_EQ(FormatPicture("##,###,###.##-", static_cast<double>(cents) / 100),
                  expected(cents))
            << cents;
    }
}

// A text field is as wide as its two backslashes and the blanks between them: the first picture's
// field holds four characters.
TEST(FormatPicture, TextFieldsPadOrCut) {
    EXPECT_EQ(FormatPicture("\\  \\|", {std::string("AB")}), "AB  |");
    EXPECT_EQ(FormatPicture("\\  \\|", {std::string("ABCDEF")}), "ABCD|");
    EXPECT_EQ(FormatPicture("[\\ \\]", {std::string("")}), "[   ]");
}

TEST(FormatPicture, FieldsTakeTheValuesInOrder) {
    EXPECT_EQ(FormatPicture("##,###,###.##  ##,###,###.##-", {150.0, -75.25}),
              "       150.00          75.25-");
    // The second field is 30 columns wide, two backslashes around 28 blanks, so the account name
    // is padded before the literal text starts.
    std::string balanceForward =
        "\\  \\ \\" + std::string(28, ' ') + "\\           Balance Forward   " + "  ##,###,###.##-";
    EXPECT_EQ(
        FormatPicture(balanceForward, {std::string("1000"), std::string("Cash in Bank"), 1234.5}),
        "1000 Cash in Bank                             Balance Forward          1,234.50 ");
}

TEST(FormatPicture, LiteralsAndMissingValues) {
    EXPECT_EQ(FormatPicture("Total: ####!", {5.0}), "Total:    5!");
    // Output stops at the first field that has no value left, but the literal text before that
    // field is still printed.
    EXPECT_EQ(FormatPicture("a ## b ## c", {1.0}), "a  1 b ");
    EXPECT_EQ(FormatPicture("  -------------", {}), "  -------------");
}

TEST(FormatPicture, WiderThanTwentyFourPositionsIsIllegal) {
    EXPECT_THROW(FormatPicture(std::string(25, '#'), {1.0}), LedgerError);
    EXPECT_NO_THROW(FormatPicture(std::string(24, '#'), {1.0}));
}

}  // namespace
}  // namespace ledger
