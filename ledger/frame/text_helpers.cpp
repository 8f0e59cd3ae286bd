/*
 * Turns dates, times and numbers into the texts and roundings that the screens use. DateText reads
 * month, day and year by position, has WeekdayName work out the day of the week, and joins the
 * parts. The helpers keep no state, so they can be called in any order.
 */
#include "ledger/frame/text_helpers.h"

#include <cmath>

#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {
namespace {

constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr std::string_view kWeekdayNames = "SatSunMonTueWedThuFri";
// Two digits per month: the days by which the months before it exceed 28 each. March has 03, from
// 31 + 28 - 56.
constexpr std::string_view kMonthOffsets = "000303060811131619212426";

// Gives -1 when the text ends before both characters.
int TwoDigits(std::string_view text, size_t at) {
    if (text.size() < at + 2) {
        return -1;
    }
    return static_cast<int>(NumberAtStart(text.substr(at, 2)));
}

// Days since a fixed origin by the month-offset table; the weekday names start on Saturday.
std::string_view WeekdayName(int year, int month, int day) {
    // Past December the offset table has nothing, which reads as 0.
    int offset = month <= 12 ? (kMonthOffsets[2 * (month - 1)] - '0') * 10 +
                                   (kMonthOffsets[2 * (month - 1) + 1] - '0')
                             : 0;
    // Dec 25, 1985 gives 724525 + 496 + 308 + 26 + 25 = 725380; one less leaves 4 on division by
    // 7, which is "Wed" counted from "Sat" at 0.
    long long n = 365LL * year + (year - 1) / 4 + 28LL * (month - 1) + offset + day;
    // The quotient above counts the leap days of earlier years; this year's own counts only from
    // March on.
    if (month > 2 && year % 4 == 0) {
        ++n;
    }
    long long w = ((n - 1) % 7 + 7) % 7;
    return kWeekdayNames.substr(static_cast<size_t>(3 * w), 3);
}

}  // namespace

long long RoundHalfAway(double value) {
    // Negative values are mirrored before flooring: -2.5 gives -3, where floor(-2.5 + 0.5) would
    // give -2.
    return static_cast<long long>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

std::string ClockTextFor(int hour, int minute) {
    const char* suffix = hour < 12 ? "am" : "pm";
    int shown = hour % 12 == 0 ? 12 : hour % 12;
    std::string text =
        std::to_string(shown) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) + suffix;
    text.resize(7, ' ');
    return text;
}

std::string DateText(std::string_view date) {
    int month = static_cast<int>(NumberAtStart(date));
    if (month <= 0) {
        return "";
    }
    int day = TwoDigits(date, 3);
    // The last two characters serve both date forms, so the century in a four-digit year is
    // ignored and FullYear supplies it.
    int year = FullYear(date.size() >= 2 ? TwoDigits(date, date.size() - 2) : 0);
    std::string_view monthName =
        month <= 12 ? kMonthNames.substr(static_cast<size_t>(3 * month - 3), 3) : "";
    std::string_view weekday = WeekdayName(year, month, day);
    return std::string(weekday) + ", " + std::string(monthName) + " " + std::to_string(day) + ", " +
           std::to_string(year);
}

bool IsValidDate(std::string_view text) {
    if (text.size() != 6) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    int month = TwoDigits(text, 0);
    int day = TwoDigits(text, 2);
    // The day is not matched to the month, so 023185 passes.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

float PercentOf(double a, double b) {
    if (b == 0) {
        throw LedgerError(error::kDivisionByZero, step::kPercentOf, "percentage of a zero base");
    }
    return static_cast<float>(std::fabs(a * 100 / b));
}

std::string CentreText(std::string_view text) {
    long long blanks = RoundHalfAway(39 - static_cast<double>(text.size()) / 2);
    // A text of more than 78 characters gives a negative count, which as a size_t would be
    // enormous; it is held at zero.
    return std::string(static_cast<size_t>(std::max(0LL, blanks)), ' ') + std::string(text);
}

}  // namespace ledger
