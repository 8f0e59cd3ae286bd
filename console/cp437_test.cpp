/*
 * Checks the code-page-437 conversions in both directions and the UTF-8 form of a byte string.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Cp437, GlyphsOfControlAndBoxCodes) {
    EXPECT_EQ(Cp437ToUnicode(16), U'\u25BA');
    EXPECT_EQ(Cp437ToUnicode(17), U'\u25C4');
    EXPECT_EQ(Cp437ToUnicode(205), U'\u2550');
    EXPECT_EQ(Cp437ToUnicode(201), U'\u2554');
    EXPECT_EQ(Cp437ToUnicode(179), U'\u2502');
    EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
    EXPECT_EQ(Cp437ToUnicode('A'), U'A');
}

TEST(Cp437, TypedCharactersFindTheirCode) {
    // The round trip also fails if two of these codes share a glyph, since the lookup can give
    // back only one.
    for (int code = 128; code < 256; ++code) {
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
    }
    EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // the euro sign is not in the page
    EXPECT_EQ(UnicodeToCp437(U'\u263A'), std::nullopt);  // control glyphs are not typed
}

TEST(Cp437, Utf8OfBytes) {
    // The space also ends the hex escape: right after \xCD, the A would be read as another hex
    // digit.
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD A"), "\u2554\u2550 A");
}

}  // namespace
}  // namespace console
