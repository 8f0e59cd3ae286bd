#pragma once

#include <string>
#include <string_view>

#include "ledger/data/text_rules.h"

namespace ledger {

// "9:05am " or "12:30pm": the hour without a leading zero, padded to seven characters.
std::string ClockTextFor(int hour, int minute);

// "Wed, Dec 25, 1985" for a date text MM-DD-YY or MM-DD-YYYY; empty when the month is not a
// positive number. Two-digit years 00-80 are this century.
std::string DateText(std::string_view date);

// Six characters: a month 1-12, a day 1-31 and any two-digit year.
bool IsValidDate(std::string_view text);

// |a * 100 / b| in single precision; b = 0 is an unrecoverable division by zero.
float PercentOf(double a, double b);

// Blanks that centre the text on the 80-column screen, then the text.
std::string CentreText(std::string_view text);

// Rounds half away from zero.
long long RoundHalfAway(double value);

}  // namespace ledger
