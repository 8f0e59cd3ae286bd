#include "ledger/data/number_text.h"

#include <cmath>
#include <cstdio>

namespace ledger {

std::string NumberForm(double value) {
    // The program itself only ever holds whole cents; anything else keeps its fraction.
    char digits[64];
    double magnitude = std::fabs(value);
    if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
        std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    } else {
        std::snprintf(digits, sizeof digits, "%.16g", magnitude);
    }
    return std::string(value < 0 ? "-" : " ") + digits + " ";
}

}  // namespace ledger
