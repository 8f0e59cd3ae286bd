/*
 * Runs mover through RunMover in a fresh temporary directory and checks the text on standard
 * output and the exit status for the options that print information about the program.
 */
#include <gtest/gtest.h>

#include "mover/tests/mover_process.h"
#include "mover/tests/test_tree.h"

namespace mover::testing {
namespace {

TEST(ProgramInfo, VersionIsOneLine) {
    TempDir root;
    const MoverResult result = RunMover({"--version"}, root.path());
    EXPECT_EQ(result.out, "mover 1.0\n");
    EXPECT_EQ(result.exitStatus, 0);
}

class HelpTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpTest, ShowsTheUsageAndTellsToQuoteWildcards) {
    TempDir root;
    // A.TXT exists and B.TXT does not, so a run that took them as source and destination would
    // rename the file; the listing at the end proves that help left it alone.
    CreateTree(root.path(), {"A.TXT=a"});
    const MoverResult result = RunMover({GetParam(), "A.TXT", "B.TXT"}, root.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: mover SOURCE [DESTINATION] [/D]\n")) << result.out;
    EXPECT_NE(result.out.find("Quote wildcard patterns"), std::string::npos);
    EXPECT_NE(result.out.find("DRIVE_X"), std::string::npos);
    EXPECT_NE(result.out.find("-h, --help"), std::string::npos);
    EXPECT_EQ(TreeListing(root.path()), std::vector<std::string>{"A.TXT=a"});
}

INSTANTIATE_TEST_SUITE_P(ProgramInfo, HelpTest, ::testing::Values("--help", "-h"));

}  // namespace
}  // namespace mover::testing
