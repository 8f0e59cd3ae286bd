#pragma once

#include <string>
#include <string_view>

namespace ledger {

// The chart file's number form: "-" or one blank, the digits without leading zeros, one blank.
std::string NumberForm(double value);

// A numeric field read as the number at its start: leading blanks skipped, an optional sign and
// the digits after it; no digits read as 0.
double NumberAtStart(std::string_view field);

}  // namespace ledger
