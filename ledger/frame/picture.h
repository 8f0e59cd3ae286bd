#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ledger {

// A single-precision value: laid out on 7 significant digits (percentages).
struct Single {
    float value;
};

// A value for a picture field: text, a double-precision number (16 significant digits) or a
// single-precision one.
using PictureValue = std::variant<std::string, double, Single>;

// Lays the values out by the picture: "\  \" text fields, "#" numeric fields with "," for
// thousands, "." for decimals and a trailing "-"; every other character prints as it stands.
// A value too wide for its field prints as "%" and the value at the width it needs.
std::string FormatPicture(std::string_view picture, const std::vector<PictureValue>& values);
// The same for a picture of one double-precision number, as most report columns are.
std::string FormatPicture(std::string_view picture, double value);

}  // namespace ledger
