/*
 * Keeps the sign's column filled, so 42 and -42 both take three characters.
 */
#include "nattern/number_text.h"

namespace nattern {

std::string NumberText(long n) {
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

}  // namespace nattern
