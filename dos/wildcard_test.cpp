#include "dos/wildcard.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dos {
namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << '"' << c.pattern << "\" on \"" << c.name << '"';
}

class MatchesWildcardTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesWildcardTest, FollowsTheWildcardRules) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchesWildcardTest,
    ::testing::Values(
        MatchCase{"*.*", "A.TXT", true}, MatchCase{"*.*", "README", true},
        MatchCase{"*.*", "archive.tar.gz", true}, MatchCase{"*.TXT", "a.txt", true},
        MatchCase{"*.txt", "NOTES.TXT", true}, MatchCase{"*.TXT", "A.DOC", false},
        MatchCase{"*.TXT", "A.TXT.BAK", false}, MatchCase{"*.gz", "archive.tar.gz", true},
        MatchCase{"*.tar.gz", "archive.tar.gz", true},
        // The name part of "*.tar.gz" is "*.tar", and its "*" takes the whole name part.
        MatchCase{"*.tar.gz", "x.gz", true},
        // Without a "." the pattern finds only names without an extension.
        MatchCase{"*", "README", true}, MatchCase{"*", "A.TXT", false},
        MatchCase{"*.", "README", true}, MatchCase{"*.", "A.TXT", false},
        MatchCase{"README", "readme", true}, MatchCase{"README", "README.TXT", false},
        MatchCase{"REPORT.DOC", "report.doc", true},
        // "?" is any one character, or nothing once the field is used up.
        MatchCase{"FILE?.TXT", "FILE1.TXT", true}, MatchCase{"FILE?.TXT", "FILE.TXT", true},
        MatchCase{"FILE?.TXT", "FILE12.TXT", false}, MatchCase{"A?C.*", "ABC.X", true},
        MatchCase{"A?C.*", "AC.X", false}, MatchCase{"??.???", "AB.C", true},
        MatchCase{"N?TES.*", "NOTES.TXT", true}, MatchCase{"N?TES.TXT", "NTES.TXT", false},
        // "*" takes the rest of its part, whatever follows it there.
        MatchCase{"A*B.TXT", "AXYZ.TXT", true}, MatchCase{"A*B.TXT", "axyz.txt", true},
        MatchCase{"A*B.TXT", "A.TXT", true}, MatchCase{"A*B.TXT", "BXYZ.TXT", false},
        MatchCase{"A*B.TXT", "AXYZ.DOC", false}, MatchCase{"*B.TXT", "AAAC.TXT", true},
        MatchCase{"AB?*X.TXT", "A.TXT", false}, MatchCase{"AB?*X.TXT", "AB.TXT", true},
        // A "?" past the end of the name's part takes nothing, and the "*" after it the rest:
        // what follows the "*" is never looked at, however short the name.
        MatchCase{"AB?*b", "aB", true}, MatchCase{"AB??*Q", "AB", true},
        MatchCase{"X.T*Q", "X.TXT", true}, MatchCase{"X.T*Q", "X.DOC", false},
        MatchCase{"*Q.*", "archive.tar.gz", true},
        MatchCase{"LONGNAME*.*", "longnamedfile.text", true}, MatchCase{"*.TXT", "notes.txt", true},
        MatchCase{"*.TXT", "NOTES.DOC", false}, MatchCase{"*.*", "a.b", true},
        MatchCase{"*", "a.txt", false}, MatchCase{"NOTES?.TXT", "NOTES.TXT", true},
        MatchCase{"a*b*c*d*e*f*g*h*x.*", "abcdefghabcdefghabcdefghabcdefghabcdefgh.y", true},
        MatchCase{"b*c.*", "abc.y", false}, MatchCase{"A.TXT", "A.TXT", true},
        MatchCase{"", "A.TXT", false}));

}  // namespace
}  // namespace dos
