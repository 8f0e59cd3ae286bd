/*
 * Checks the name functions on literal names, with no files involved.
 */
#include "dos/file_name.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(DriveLetter, IsALetterAndAColonAtTheStart) {
    EXPECT_EQ(DriveLetter("b:X.TXT"), 'B');
    EXPECT_EQ(DriveLetter("C:"), 'C');
    EXPECT_FALSE(DriveLetter("1:X"));
    EXPECT_FALSE(DriveLetter("?:"));
    // The colon has to be the second character, so a drive further along the name does not count.
    EXPECT_FALSE(DriveLetter("SUB\\B:X"));
    EXPECT_FALSE(DriveLetter("B"));
}

TEST(DirectoryPrefix, EndsAtTheLastSeparatorOrTheDriveColon) {
    EXPECT_EQ(DirectoryPrefix("SUB\\X\\*.TXT"), "SUB\\X\\");
    EXPECT_EQ(DirectoryPrefix("sub/x/*.txt"), "sub/x/");
    EXPECT_EQ(DirectoryPrefix("B:*.TXT"), "B:");
    // With both a colon and a separator present, the prefix runs to the separator.
    EXPECT_EQ(DirectoryPrefix("B:\\*.TXT"), "B:\\");
    EXPECT_EQ(DirectoryPrefix("*.TXT"), "");
    EXPECT_EQ(DirectoryPrefix("/tmp/a"), "/tmp/");
}

TEST(FileName, SeparatorsAndWildcards) {
    // The drive letter and colon pass through; only the separators change.
    EXPECT_EQ(WithSlashes("B:\\SUB\\X.TXT"), "B:/SUB/X.TXT");
    EXPECT_EQ(WithSlashes("sub/x\\y"), "sub/x/y");
    EXPECT_TRUE(HasWildcards("*.TXT"));
    EXPECT_TRUE(HasWildcards("SUB\\A?.TXT"));
    EXPECT_FALSE(HasWildcards("SUB\\A.TXT"));
}

TEST(FileName, SplitsAtTheLastDotAndKnowsTheEightThreeForm) {
    struct Case {
        const char* name;
        const char* part;
        const char* extension;
        bool eightThree;
    };
    // The rows turned down each break one limit: nine characters in ABCDEFGHI, four in TEXT, a
    // second dot in a.tar.gz, and an empty name part in .profile and in the empty name.
    // ABCDEFGH.XYZ sits exactly on both length limits.
    for (const Case& c : {
             Case{"NOTES.TXT", "NOTES", "TXT", true},
             Case{"README", "README", "", true},
             Case{"A.B", "A", "B", true},
             Case{"ABCDEFGH.XYZ", "ABCDEFGH", "XYZ", true},
             Case{"ABCDEFGHI.XYZ", "ABCDEFGHI", "XYZ", false},
             Case{"A.TEXT", "A", "TEXT", false},
             Case{"a.tar.gz", "a.tar", "gz", false},
             Case{".profile", "", "profile", false},
             Case{"", "", "", false},
         }) {
        const NameFields fields = SplitExtension(c.name);
        EXPECT_EQ(fields.name, c.part) << c.name;
        EXPECT_EQ(fields.extension, c.extension) << c.name;
        EXPECT_EQ(IsEightThree(c.name), c.eightThree) << c.name;
    }
}

}  // namespace
}  // namespace dos
