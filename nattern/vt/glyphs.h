#pragma once

#include <cstdint>

namespace nattern::vt {

// The one glyph that stands for a character code page 437 does not have, and for each byte of
// a malformed UTF-8 sequence: the small square block.
inline constexpr uint8_t kStandIn = 0xFE;

// The code-page-437 glyph of a character, or kStandIn. The characters of the glyphs 1-31 and
// 127 (faces, suits, arrows) count as well; the DEC diamond is the CP437 one.
uint8_t GlyphFor(char32_t ch);

// Cells a character takes: 0 for a combining mark, 2 for an East Asian wide character or an
// emoji, otherwise 1.
int CharWidth(char32_t ch);

// The glyph of a letter with a combining accent after it (e and U+0301 make é), when the code
// page has the accented letter; 0 when it has not.
uint8_t ComposedGlyph(uint8_t letter, char32_t mark);

// The character that a byte 5Fh-7Eh stands for in the DEC special graphics set; other bytes
// stand for themselves.
char32_t DecSpecialGraphic(uint8_t byte);

}  // namespace nattern::vt
