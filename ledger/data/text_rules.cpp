/*
 * Turns stored text into values: fields without their padding, and dates as numbers that sort.
 */
#include "ledger/data/text_rules.h"

namespace ledger {

std::string TrimAtDoubleBlank(std::string_view text) {
    std::string padded(text);
    padded += "  ";
    // The appended blanks guarantee that find succeeds.
    return padded.substr(0, padded.find("  "));
}

int FullYear(int twoDigitYear) {
    return twoDigitYear <= 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

int CalendarOrder(std::string_view mmddyy) {
    if (mmddyy.size() < 6) {
        return 0;
    }
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        if (mmddyy[i] < '0' || mmddyy[i] > '9') {
            return 0;
        }
        digits[i] = mmddyy[i] - '0';
    }
    int month = digits[0] * 10 + digits[1];
    int day = digits[2] * 10 + digits[3];
    int year = FullYear(digits[4] * 10 + digits[5]);
    // 123185 becomes 19851231 and 010126 becomes 20260101, so plain integer comparison follows the
    // calendar.
    return year * 10000 + month * 100 + day;
}

}  // namespace ledger
