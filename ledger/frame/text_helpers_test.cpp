/*
 * Checks the date, clock, trimming, centring and percentage helpers against fixed results,
 * together with OutOfBalanceText from the startup code. Most tests call one function with literal
 * inputs chosen at its limits, such as the turn of the century, noon and midnight, or a zero base.
 * The two table tests stream the input into the failure message, so the failing row can be told
 * apart.
 */
#include "ledger/frame/text_helpers.h"

#include <gtest/gtest.h>

#include "ledger/data/ledger_error.h"
#include "ledger/frame/startup.h"

namespace ledger {
namespace {

TEST(DateText, LongDatesWithWeekdayAndCentury) {
    struct Case {
        const char* date;
        const char* expected;
    };
    // The rows for 80 and 81 sit on either side of the century change: 2080 and 1981. Those for
    // 2000 and 2024 check that the leap day is counted, since a missed one would shift the weekday
    // by one.
    const Case cases[] = {
        {"12-25-85", "Wed, Dec 25, 1985"},
        {"01-01-85", "Tue, Jan 1, 1985"},
        {"02-29-84", "Wed, Feb 29, 1984"},
        {"12-31-26", "Thu, Dec 31, 2026"},
        {"12-31-2026", "Thu, Dec 31, 2026"},
        {"01-01-00", "Sat, Jan 1, 2000"},
        {"02-29-24", "Thu, Feb 29, 2024"},
        {"12-31-80", "Tue, Dec 31, 2080"},
        {"01-01-81", "Thu, Jan 1, 1981"},
        {"03-01-00", "Wed, Mar 1, 2000"},
        {"00-01-85", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateText(c.date), c.expected) << c.date;
    }
    EXPECT_EQ(DateText("13-01-85").substr(3, 3), ",  ");  // no month name past December
}

TEST(IsValidDate, MonthDayAndAnyTwoDigitYear) {
    // Feb 31 is accepted because the day is checked against 31 in every month. "12 185" has the
    // right length but fails on its blank.
    const std::pair<const char*, bool> cases[] = {
        {"123185", true},   {"123181", true},  {"123180", true},  {"010126", true},
        {"123100", true},   {"023185", true},  {"023085", true},  {"131285", false},
        {"001285", false},  {"120085", false}, {"123285", false}, {"12318", false},
        {"1231855", false}, {"", false},       {"12 185", false},
    };
    for (auto [text, valid] : cases) {
        EXPECT_EQ(IsValidDate(text), valid) << text;
    }
}

TEST(ClockTextFor, TwelveHourClockPaddedToSeven) {
    // Hours 0 and 12 both show as 12, so the suffix alone tells midnight from noon.
    EXPECT_EQ(ClockTextFor(0, 5), "12:05am");
    EXPECT_EQ(ClockTextFor(12, 0), "12:00pm");
    EXPECT_EQ(ClockTextFor(13, 7), "1:07pm ");
    EXPECT_EQ(ClockTextFor(9, 5), "9:05am ");
    EXPECT_EQ(ClockTextFor(23, 59), "11:59pm");
}

TEST(TrimAtDoubleBlank, CutsAtTheFirstPairOfBlanks) {
    EXPECT_EQ(TrimAtDoubleBlank("PAID  IN FULL"), "PAID");
    EXPECT_EQ(TrimAtDoubleBlank("ACME    "), "ACME");
    EXPECT_EQ(TrimAtDoubleBlank("A B"), "A B");
    // A single blank at the end is removed too, while one between letters stays, as in "A B".
    EXPECT_EQ(TrimAtDoubleBlank(" "), "");
    EXPECT_EQ(TrimAtDoubleBlank("  X"), "");
    EXPECT_EQ(TrimAtDoubleBlank("X "), "X");
}

TEST(CentreText, BlanksBeforeTheText) {
    // 39 - 14.5 = 24.5, and the half rounds up to 25 blanks.
    EXPECT_EQ(CentreText(std::string(29, 'x')), std::string(25, ' ') + std::string(29, 'x'));
    EXPECT_EQ(CentreText("ab"), std::string(38, ' ') + "ab");
    EXPECT_EQ(CentreText("abc"), std::string(38, ' ') + "abc");  // 37.5 rounds to 38
}

TEST(PercentOf, AbsoluteAndZeroBaseIsAnError) {
    EXPECT_FLOAT_EQ(PercentOf(-150000, -300000), 50.0f);
    EXPECT_FLOAT_EQ(PercentOf(150000, -300000), 50.0f);
    // One third has no exact float, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(PercentOf(1, 3), 33.333332f);
    EXPECT_THROW(PercentOf(1, 0), LedgerError);
}

TEST(OutOfBalanceText, DollarsCentsAndSign) {
    EXPECT_EQ(OutOfBalanceText(123456), "$ 1234.56 ");
    EXPECT_EQ(OutOfBalanceText(-100), "$ 1.00-");
    EXPECT_EQ(OutOfBalanceText(50), "$ .50 ");
    EXPECT_EQ(OutOfBalanceText(5), "$.05 ");
    EXPECT_EQ(OutOfBalanceText(-7), "$.07-");
    // Two of the largest balances a chart may hold, both on one side.
    EXPECT_EQ(OutOfBalanceText(2 * 9007199254740992.0), "$ 180143985094819.84 ");
}

}  // namespace
}  // namespace ledger
