/*
 * Declares the fixed help and version texts, returned as views.
 */
#pragma once

#include <string_view>

namespace mover {

std::string_view UsageText();
std::string_view VersionText();

}  // namespace mover
