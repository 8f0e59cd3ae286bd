#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The glyph of every code-page-437 byte, the control codes 0-31 and 127 included.
char32_t Cp437ToUnicode(uint8_t code);

// The code-page-437 byte of a typed character: ASCII stands for itself, other characters are
// found among the codes 128-255.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// Code-page-437 bytes as UTF-8 text, each byte as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace console
