/*
 * Runs ParseCommandLine over a table of argument lists and compares the fields of the result with
 * the expected ones. A row holds the arguments and the wanted values; the one parameterised test
 * body reads its row through GetParam, so a new case needs just a new row. No file is touched: the
 * paths are plain text here.
 */
#include "mover/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mover {
namespace {

struct CommandLineCase {
    std::vector<std::string> args;
    Action wanted;
    // True just for the row without arguments. A lone "/D" or one empty string gives false, though
    // the first has 0 parameters and the second an empty source.
    bool empty;
    std::string source;
    std::string dest;
    bool replace;
    // Counts what is left after "/D" is taken out, also a destination that was dropped: "A.TXT -x"
    // has an empty dest but 2 parameters.
    std::size_t parameters;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase. The brackets make an empty argument visible, as " []".
void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << "mover";
    for (const std::string& arg : c.args) {
        *out << " [" << arg << "]";
    }
}

class ParseCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLineTest, TakesTheParameters) {
    const CommandLineCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.wanted, c.wanted);
    EXPECT_EQ(line.commandTextEmpty, c.empty);
    EXPECT_EQ(line.SourcePattern, c.source);
    EXPECT_EQ(line.DestPattern, c.dest);
    EXPECT_EQ(line.ReplaceOption, c.replace);
    EXPECT_EQ(line.parameterCount, c.parameters);
}

// Help and version options count in first place: "-h A.TXT" shows the help, while "A.TXT --help"
// is a move whose second parameter begins with "-".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, Action::kMove, true, "", "", false, 0},
        CommandLineCase{{"A.TXT"}, Action::kMove, false, "A.TXT", "", false, 1},
        CommandLineCase{{"A.TXT", "B.TXT"}, Action::kMove, false, "A.TXT", "B.TXT", false, 2},
        // "/D" is the option wherever it stands, in either case.
        CommandLineCase{{"A.TXT", "B.TXT", "/D"}, Action::kMove, false, "A.TXT", "B.TXT", true, 2},
        CommandLineCase{{"/d", "A.TXT", "B.TXT"}, Action::kMove, false, "A.TXT", "B.TXT", true, 2},
        CommandLineCase{{"A.TXT", "/D", "B.TXT"}, Action::kMove, false, "A.TXT", "B.TXT", true, 2},
        CommandLineCase{{"/D"}, Action::kMove, false, "", "", true, 0},
        // Anything else that starts with "/" is a path of this system.
        CommandLineCase{
            {"/tmp/A.TXT", "/DATA"}, Action::kMove, false, "/tmp/A.TXT", "/DATA", false, 2},
        CommandLineCase{{"A.TXT", "/Dx"}, Action::kMove, false, "A.TXT", "/Dx", false, 2},
        // A destination that begins with "-" counts as absent.
        CommandLineCase{{"A.TXT", "-x"}, Action::kMove, false, "A.TXT", "", false, 2},
        CommandLineCase{{"A.TXT", "-"}, Action::kMove, false, "A.TXT", "", false, 2},
        // What a shell makes of an unquoted wildcard: too many parameters.
        CommandLineCase{
            {"A.TXT", "B.TXT", "SUB", "/D"}, Action::kMove, false, "A.TXT", "B.TXT", true, 3},
        CommandLineCase{{""}, Action::kMove, false, "", "", false, 1},
        CommandLineCase{{"--help"}, Action::kShowHelp, false, "", "", false, 0},
        CommandLineCase{{"-h", "A.TXT"}, Action::kShowHelp, false, "", "", false, 0},
        CommandLineCase{{"--version", "X"}, Action::kShowVersion, false, "", "", false, 0},
        CommandLineCase{{"A.TXT", "--help"}, Action::kMove, false, "A.TXT", "", false, 2}));

}  // namespace
}  // namespace mover
