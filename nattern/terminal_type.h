#pragma once

#include <optional>
#include <string_view>

namespace nattern {

// What the terminal is to the remote: the plain terminal of ShowChar, a VT220 with UTF-8 text,
// or the PC's ANSI screen with code-page-437 text.
enum class TerminalType { kTty, kVt220, kAnsi };

std::optional<TerminalType> TerminalTypeOf(std::string_view name);
std::string_view NameOf(TerminalType type);

}  // namespace nattern
