/*
 * Checks that case changes touch the 26 letters alone and that comparison covers whole texts.
 */
#include "dos/letter_case.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(LetterCase, OnlyTheTwentySixLettersHaveTwoCases) {
    EXPECT_EQ(ToUpper('a'), 'A');
    EXPECT_EQ(ToUpper('z'), 'Z');
    EXPECT_EQ(ToUpper('A'), 'A');
    EXPECT_EQ(ToLower('Q'), 'q');
    EXPECT_EQ(ToLower('q'), 'q');
    // The first four are the ASCII neighbours of A, Z, a and z, where a range off by one would
    // show.
    for (const char c : {'@', '[', '`', '{', '1', ' ', '\x84', '\x8e', '\xff'}) {
        EXPECT_EQ(ToUpper(c), c) << static_cast<int>(c);
        EXPECT_EQ(ToLower(c), c) << static_cast<int>(c);
    }
    EXPECT_EQ(ToUpper("acme.gl1 \x84x"), "ACME.GL1 \x84X");
}

TEST(LetterCase, EqualIgnoringCaseComparesWholeNames) {
    EXPECT_TRUE(EqualIgnoringCase("ReadMe.Txt", "README.TXT"));
    EXPECT_TRUE(EqualIgnoringCase("", ""));
    EXPECT_FALSE(EqualIgnoringCase("README", "README.TXT"));
    EXPECT_FALSE(EqualIgnoringCase("\x84", "\x8e"));  // a-umlaut and A-umlaut stay apart
    // These differ by 0x20, just as A and a do, without being letters.
    EXPECT_FALSE(EqualIgnoringCase("@", "`"));
}

}  // namespace
}  // namespace dos
