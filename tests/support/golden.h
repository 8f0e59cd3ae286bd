#pragma once

#include <string>

#include "console/text_screen.h"

namespace testing_support {

// Compares bytes with the file tests/golden/<name>; with UPDATE_GOLDEN=1 in the environment
// the file is written instead, for a change that is meant.
void ExpectGolden(const std::string& name, const std::string& actual);

// The 25 rows of a screen as UTF-8, joined by line ends, trailing blanks removed.
std::string ScreenText(const console::TextScreen& screen);

}  // namespace testing_support
