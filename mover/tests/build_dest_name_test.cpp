/*
 * Checks how BuildDestName combines a destination pattern with a found file name, using tables of
 * examples. One parameterized test serves each table: it builds the name and compares it with the
 * expected text, or expects no result where the table holds nullptr. The tables are grouped by
 * rule, so a failing group points to the rule that changed.
 */
#include "mover/build_dest_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mover {
namespace {

struct DestNameCase {
    const char* pattern;
    const char* found;
    const char* expected;  // nullptr: the name cannot be built
};

// GoogleTest finds this by its name and shows the pattern and file name of a failing case instead
// of raw bytes.
void PrintTo(const DestNameCase& c, std::ostream* out) {
    *out << '"' << c.pattern << "\" with \"" << c.found << '"';
}

class BuildDestNameTest : public ::testing::TestWithParam<DestNameCase> {};

TEST_P(BuildDestNameTest, BuildsTheDestinationName) {
    const DestNameCase& c = GetParam();
    const std::optional<std::string> dest = BuildDestName(c.pattern, c.found);
    if (c.expected == nullptr) {
        EXPECT_FALSE(dest) << "built " << dest.value_or("");
    } else {
        // Stops the test here when there is no name, since the next line dereferences it.
        ASSERT_TRUE(dest);
        EXPECT_EQ(*dest, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BuildDestNameTest,
    ::testing::Values(DestNameCase{"C:\\NEW\\*.BAK", "X.TXT", "C:\\NEW\\X.BAK"},
                      DestNameCase{"SUB\\", "X.TXT", "SUB\\X.TXT"},
                      DestNameCase{"??Z.*", "ABC.DOC", "ABZ.DOC"},
                      DestNameCase{"B:", "X.TXT", "B:X.TXT"}, DestNameCase{"", "X.TXT", "X.TXT"}));

INSTANTIATE_TEST_SUITE_P(ColonRule, BuildDestNameTest,
                         ::testing::Values(DestNameCase{"AB:X", "X.TXT", nullptr},
                                           DestNameCase{":X", "X.TXT", nullptr},
                                           DestNameCase{"B:C:", "X.TXT", nullptr},
                                           DestNameCase{"SUB\\AB:", "X.TXT", nullptr},
                                           DestNameCase{"SUB\\B:", "X.TXT", "SUB\\B:X.TXT"},
                                           DestNameCase{"?:", "A.TXT", "A:A.TXT"},
                                           DestNameCase{"??:", "AB", nullptr},
                                           DestNameCase{"b:*.BAK", "X.TXT", "b:X.BAK"},
                                           DestNameCase{"B:NEW.TXT", "X.TXT", "B:NEW.TXT"}));

INSTANTIATE_TEST_SUITE_P(
    Wildcards, BuildDestNameTest,
    ::testing::Values(
        // "*" takes the name up to its extension; at the end of the name the destination ends.
        DestNameCase{"*.BAK", "README", "README"}, DestNameCase{"*", "A.TXT", "A"},
        DestNameCase{"*.*", "A.TXT", "A.TXT"}, DestNameCase{"X*.TXT", "ABC.DOC", "XBC.TXT"},
        DestNameCase{"*.*", "NOEXT", "NOEXT"},
        // "." jumps to the extension; with none, later wildcards take nothing.
        DestNameCase{"NEW.*", "A.TXT", "NEW.TXT"}, DestNameCase{"NEW.?X", "README", "NEW.X"},
        DestNameCase{"?????", "AB", "AB"},
        // "?" copies whatever stands at the position, a "." included.
        DestNameCase{"????????.???", "AB.C", "AB.C.C"},
        // Literals use up one character of the name each.
        DestNameCase{"Z?", "ABC", "ZB"}, DestNameCase{"SUB\\*.*", "X.TXT", "SUB\\X.TXT"},
        DestNameCase{"SUB/*.OLD", "X.TXT", "SUB/X.OLD"},
        DestNameCase{"A\\B\\", "X.TXT", "A\\B\\X.TXT"},
        DestNameCase{"NEW.TXT", "X.TXT", "NEW.TXT"}));

// Long names: the extension is what follows the last ".".
INSTANTIATE_TEST_SUITE_P(
    LongNames, BuildDestNameTest,
    ::testing::Values(DestNameCase{"SUB\\*.*", "archive.tar.gz", "SUB\\archive.tar.gz"},
                      DestNameCase{"*.bak", "archive.tar.gz", "archive.tar.bak"},
                      DestNameCase{"*.*", "a long name.text", "a long name.text"},
                      DestNameCase{"OUT/*.*", "x.", "OUT/x."}));

}  // namespace
}  // namespace mover
