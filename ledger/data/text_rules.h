#pragma once

#include <string>
#include <string_view>

namespace ledger {

// The text before its first pair of adjacent blanks, after two blanks are appended: stored
// fields lose their padding, and a text that is empty, one blank or starts with two is empty.
std::string TrimAtDoubleBlank(std::string_view text);

// Two-digit years 00-80 are this century, 81-99 the last.
int FullYear(int twoDigitYear);

// The calendar date of six MMDDYY digits as yyyymmdd, for ordering; 0 when they are not digits.
int CalendarOrder(std::string_view mmddyy);

}  // namespace ledger
