#include "ledger/frame/picture.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ledger/data/ledger_error.h"

namespace ledger {
namespace {

constexpr int kMaxNumericPositions = 24;

struct NumericField {
    int integerPositions = 0;  // "#" and "," before the point
    bool thousands = false;
    bool point = false;
    int decimals = 0;
    bool trailingMinus = false;
};

[[noreturn]] void IllegalPicture(const std::string& what) {
    throw LedgerError(error::kIllegalArgument, step::kPicture, "picture: " + what);
}

// The magnitude as a whole number of units of its last decimal place (whole cents for two
// decimals), when it is the double nearest to such a number of at most 15 digits. Its digits
// rounded on 16 significant digits are then exactly those of the whole number, so they can be
// had by integer arithmetic.
std::optional<long long> WholeUnits(double magnitude, int significant, int decimals) {
    constexpr double kLimit = 1e15;
    if (significant < 16 || decimals > 15) {
        return std::nullopt;
    }
    double scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    double units = std::round(magnitude * scale);
    if (!(units < kLimit) || units / scale != magnitude) {
        return std::nullopt;
    }
    return static_cast<long long>(units);
}

void WholeUnitDigits(long long units, int decimals, std::string& integer, std::string& fraction) {
    char buffer[24];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, units).ptr;
    auto length = static_cast<size_t>(end - buffer);
    auto places = static_cast<size_t>(decimals);
    if (length <= places) {
        integer.clear();
        fraction.assign(places - length, '0');
        fraction.append(buffer, length);
        return;
    }
    integer.assign(buffer, length - places);
    fraction.assign(end - places, places);
    if (units == 0) {
        integer.clear();
    }
}

// The magnitude's decimal digits rounded half away from zero at `decimals` places, working on
// its first `significant` digits. Returns the integer digits (possibly empty) and the fraction.
void RoundedDigits(double magnitude, int significant, int decimals, std::string& integer,
                   std::string& fraction) {
    if (std::optional<long long> units = WholeUnits(magnitude, significant, decimals)) {
        WholeUnitDigits(*units, decimals, integer, fraction);
        return;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
    std::string digits;
    for (char* p = buffer; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits += *p;
        }
    }
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    int pointAt = exponent + 1;  // digits before the point
    if (magnitude == 0) {
        digits = "0";
        pointAt = 1;
    }
    int keep = pointAt + decimals;
    if (keep < 0) {
        digits = "0";
        pointAt = 1;
    } else if (keep < static_cast<int>(digits.size())) {
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i--)] = '0';
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++pointAt;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
    }
    // Place the point: pad with zeros on either side as needed.
    if (pointAt <= 0) {
        digits.insert(0, static_cast<size_t>(-pointAt), '0');
        pointAt = 0;
    }
    size_t needed = static_cast<size_t>(pointAt + decimals);
    if (digits.size() < needed) {
        digits.append(needed - digits.size(), '0');
    }
    integer = digits.substr(0, static_cast<size_t>(pointAt));
    fraction = digits.substr(static_cast<size_t>(pointAt), static_cast<size_t>(decimals));
    size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "" : integer.substr(firstNonZero);
}

// A value without digits (infinite, or not a number) is always wider than its field.
void AppendNonFinite(std::string& out, const NumericField& field, double value) {
    bool negative = std::signbit(value) && !std::isnan(value);
    out += '%';
    if (negative && !field.trailingMinus) {
        out += '-';
    }
    out += std::isnan(value) ? "nan" : "inf";
    if (field.trailingMinus) {
        out += negative ? '-' : ' ';
    }
}

// The field's text goes straight onto the output: a long report formats one of these a line.
void AppendNumber(std::string& out, const NumericField& field, double value, int significant) {
    if (!std::isfinite(value)) {
        AppendNonFinite(out, field, value);
        return;
    }
    std::string integer;
    std::string fraction;
    RoundedDigits(std::fabs(value), significant, field.decimals, integer, fraction);
    bool negative =
        value < 0 && (!integer.empty() || fraction.find_first_not_of('0') != std::string::npos);
    if (integer.empty() && field.integerPositions > 0) {
        integer = "0";
    }
    size_t digits = integer.size();
    size_t commas = field.thousands && digits > 0 ? (digits - 1) / 3 : 0;
    bool leadingMinus = negative && !field.trailingMinus;
    size_t left = digits + commas + (leadingMinus ? 1 : 0);
    auto positions = static_cast<size_t>(field.integerPositions);
    if (left > positions) {
        out += '%';
    } else {
        out.append(positions - left, ' ');
    }
    if (leadingMinus) {
        out += '-';
    }
    for (size_t i = 0; i < digits; ++i) {
        if (commas > 0 && i > 0 && (digits - i) % 3 == 0) {
            out += ',';
        }
        out += integer[i];
    }
    if (field.point) {
        out += '.';
        out += fraction;
    }
    if (field.trailingMinus) {
        out += negative ? '-' : ' ';
    }
}

NumericField ParseNumericField(std::string_view picture, size_t& i) {
    NumericField field;
    while (i < picture.size() &&
           (picture[i] == '#' ||
            (picture[i] == ',' && i + 1 < picture.size() && picture[i + 1] == '#'))) {
        field.thousands |= picture[i] == ',';
        ++field.integerPositions;
        ++i;
    }
    if (i + 1 < picture.size() && picture[i] == '.' && picture[i + 1] == '#') {
        field.point = true;
        ++i;
        while (i < picture.size() && picture[i] == '#') {
            ++field.decimals;
            ++i;
        }
    }
    if (i < picture.size() && picture[i] == '-') {
        field.trailingMinus = true;
        ++i;
    }
    int positions = field.integerPositions + (field.point ? 1 + field.decimals : 0);
    if (positions > kMaxNumericPositions) {
        IllegalPicture("numeric field of " + std::to_string(positions) + " positions");
    }
    return field;
}

// The width of a text field starting at i ("\", blanks, "\"), or 0 when none starts there.
size_t TextFieldWidth(std::string_view picture, size_t i) {
    size_t j = i + 1;
    while (j < picture.size() && picture[j] == ' ') {
        ++j;
    }
    return j < picture.size() && picture[j] == '\\' ? j - i + 1 : 0;
}

void AppendText(std::string& out, const PictureValue& value, size_t width) {
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) {
        IllegalPicture("a number for a text field");
    }
    std::string_view shown = std::string_view(*text).substr(0, width);
    out += shown;
    out.append(width - shown.size(), ' ');
}

void AppendNumeric(std::string& out, const NumericField& field, const PictureValue& value) {
    if (const double* d = std::get_if<double>(&value)) {
        AppendNumber(out, field, *d, 16);
        return;
    }
    if (const Single* s = std::get_if<Single>(&value)) {
        AppendNumber(out, field, static_cast<double>(s->value), 7);
        return;
    }
    IllegalPicture("text for a numeric field");
}

}  // namespace

namespace {

std::string FormatValues(std::string_view picture, const PictureValue* values, size_t count) {
    std::string out;
    out.reserve(picture.size());
    size_t next = 0;
    for (;;) {
        size_t usedBefore = next;
        for (size_t i = 0; i < picture.size();) {
            char c = picture[i];
            bool numeric =
                c == '#' || (c == '.' && i + 1 < picture.size() && picture[i + 1] == '#');
            size_t textWidth = c == '\\' ? TextFieldWidth(picture, i) : 0;
            if (!numeric && textWidth == 0) {
                out += c;
                ++i;
                continue;
            }
            // A field with no value left ends the output.
            if (next >= count) {
                return out;
            }
            if (numeric) {
                NumericField field = ParseNumericField(picture, i);
                AppendNumeric(out, field, values[next++]);
            } else {
                AppendText(out, values[next++], textWidth);
                i += textWidth;
            }
        }
        // More values than fields: the picture is used again from its start.
        if (next >= count || next == usedBefore) {
            return out;
        }
    }
}

}  // namespace

std::string FormatPicture(std::string_view picture, const std::vector<PictureValue>& values) {
    return FormatValues(picture, values.data(), values.size());
}

std::string FormatPicture(std::string_view picture, double value) {
    PictureValue one = value;
    return FormatValues(picture, &one, 1);
}

}  // namespace ledger
