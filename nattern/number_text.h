#pragma once

#include <string>

namespace nattern {

// The decimal text of n after a space, or after "-" when it is negative.
std::string NumberText(long n);
// A number item: the number text followed by one space.
inline std::string NumberItem(long n) {
    return NumberText(n) + " ";
}

}  // namespace nattern
