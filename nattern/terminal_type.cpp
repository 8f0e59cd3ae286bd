/*
 * Translates terminal types to names and back through one table, so that both directions agree.
 */
#include "nattern/terminal_type.h"

#include <array>
#include <utility>

namespace nattern {
namespace {

constexpr std::array<std::pair<TerminalType, std::string_view>, 3> kNames = {{
    {TerminalType::kTty, "tty"},
    {TerminalType::kVt220, "vt220"},
    {TerminalType::kAnsi, "ansi"},
}};

}  // namespace

std::optional<TerminalType> TerminalTypeOf(std::string_view name) {
    for (const auto& [type, text] : kNames) {
        // The match is exact, case included: "ANSI" finds nothing.
        if (text == name) {
            return type;
        }
    }
    return std::nullopt;
}

std::string_view NameOf(TerminalType type) {
    for (const auto& [t, text] : kNames) {
        if (t == type) {
            return text;
        }
    }
    // Reached only by a value that has no row in the table.
    return "tty";
}

}  // namespace nattern
