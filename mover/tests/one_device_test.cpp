// Runs of the built program on one file system: every outcome that a rename can produce.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <ostream>

#include "mover/tests/file_flags.h"
#include "mover/tests/mover_process.h"
#include "mover/tests/test_tree.h"

namespace mover::testing {
namespace {

// One run of the program and all that is expected of it. The last two fields have defaults, so a
// row can stop at the tree after the run; a row with an error text but no drives gives {} for the
// drives.
struct Scenario {
    const char* name;
    std::vector<std::string> before;  // the tree, in the notation of CreateTree
    std::vector<std::string> args;
    std::string out;
    // 18 does not prove that a file moved: KeepsAnExistingDestination expects 18 although both
    // files stay where they are. Only the tree shows what was moved.
    int status;
    // Compared as a list, so the order counts: names stand in byte order with capitals before
    // small letters, as OUT/README=r before OUT/archive.tar.gz=z.
    std::vector<std::string> after;
    std::vector<std::string> drives = {};  // "B=DRV": DRIVE_B names the tree's DRV
    std::string err = "";                  // the system's reason for a failed move
};

// googletest finds this function through the namespace of Scenario, so it must stay in the same
// one. Without it a failure would show the bytes of the struct instead of the row's name.
void PrintTo(const Scenario& s, std::ostream* out) {
    *out << s.name;
}

// Holds no state: each test builds its own directory and environment in its body, so rows cannot
// affect each other.
class OneDeviceTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(OneDeviceTest, WritesTheLinesEndsWithTheStatusAndLeavesTheTree) {
    const Scenario& s = GetParam();
    TempDir root;
    CreateTree(root.path(), s.before);
    // This list is the whole environment of the run, so a DRIVE_ variable set for the test program
    // itself does not reach it. A row without drives runs with an empty environment.
    std::vector<std::string> environment;
    for (const std::string& drive : s.drives) {
        // For B=DRV, character 0 gives DRIVE_B and the text from character 2 on gives DRV under
        // the root. The directory need not exist: B=GONE names one that the row's tree lacks, to
        // have the drive refused.
        environment.push_back("DRIVE_" + drive.substr(0, 1) + "=" +
                              (root / drive.substr(2)).string());
    }
    // The root is the working directory of the run, so the plain names in the arguments and in the
    // expected output are relative to it.
    const MoverResult result = RunMover(s.args, root.path(), environment);
    // The four checks do not stop the test, so a failing row shows its output, status, error text
    // and tree together.
    EXPECT_EQ(result.out, s.out);
    EXPECT_EQ(result.exitStatus, s.status);
    // A row that gives no error text demands that the error output is empty, even where the
    // standard output reports a refusal.
    EXPECT_EQ(result.err, s.err);
    // Comparing the whole tree also catches a file that was lost, left behind or created without a
    // word in the output.
    EXPECT_EQ(TreeListing(root.path()), s.after);
}

// Several rows hang on the order of the moves. In ReplacesOnlyWhatWasThereBeforeTheRun the sources
// are A.TXT, ALL.TXT and B.TXT. A.TXT replaces the old ALL.TXT, as /D allows; ALL.TXT then meets
// itself as its destination, and B.TXT meets the file that A.TXT has become. Both are refused, so
// the name is written three times with two refusals, and a and b survive while old is gone.
const Scenario kScenarios[] = {
    {"NoParameters", {"A.TXT=a"}, {}, "no parameters\n", 7, {"A.TXT=a"}},
    {"OnlyTheOption", {"A.TXT=a"}, {"/D"}, "File not found\n", 1, {"A.TXT=a"}},
    {"NothingMatches", {"A.TXT=a"}, {"*.DOC", "SUB"}, "File not found\n", 1, {"A.TXT=a"}},
    {"Renames", {"A.TXT=a"}, {"A.TXT", "B.TXT"}, "B.TXT\n", 18, {"B.TXT=a"}},
    {"KeepsAnExistingDestination",
     {"A.TXT=a", "B.TXT=b"},
     {"A.TXT", "B.TXT"},
     "B.TXT\nFile already exists\n",
     18,
     {"A.TXT=a", "B.TXT=b"}},
    {"ReplacesWithTheOption",
     {"A.TXT=a", "B.TXT=b"},
     {"A.TXT", "B.TXT", "/D"},
     "B.TXT\n",
     18,
     {"B.TXT=a"}},
    {"TakesTheOptionAnywhere",
     {"A.TXT=a", "B.TXT=b"},
     {"/d", "A.TXT", "B.TXT"},
     "B.TXT\n",
     18,
     {"B.TXT=a"}},
    // What the shell makes of an unquoted mover *.TXT SUB /D: nothing is moved or replaced.
    {"RefusesAShellExpandedWildcard",
     {"A.TXT=a", "B.TXT=b", "SUB/"},
     {"A.TXT", "B.TXT", "SUB", "/D"},
     "Too many parameters\n",
     4,
     {"A.TXT=a", "B.TXT=b", "SUB/"}},
    {"RefusesAColonAfterMoreThanALetter",
     {"A.TXT=a"},
     {"A.TXT", "AB:X"},
     "Parsing error\n",
     4,
     {"A.TXT=a"}},
    {"TakesADashAsNoDestination",
     {"SUB/", "SUB/A.TXT=a"},
     {"SUB/A.TXT", "-x"},
     "A.TXT\n",
     18,
     {"A.TXT=a", "SUB/"}},
    {"MovesMatchingNormalFilesIntoADirectory",
     {"A.TXT=a", "b.txt=b", "C.DOC=c", ".H.TXT=h", "D.TXT/", "P.TXT|", "SUB/"},
     {"*.TXT", "SUB"},
     "SUB/A.TXT\nSUB/b.txt\n",
     18,
     {".H.TXT=h", "C.DOC=c", "D.TXT/", "P.TXT|", "SUB/", "SUB/A.TXT=a", "SUB/b.txt=b"}},
    {"MovesAllFilesOfADirectory",
     {"SUB/", "SUB/A.TXT=a", "SUB/B=b", "OUT/"},
     {"SUB", "OUT"},
     "OUT/A.TXT\nOUT/B\n",
     18,
     {"OUT/", "OUT/A.TXT=a", "OUT/B=b", "SUB/"}},
    {"KeepsEveryDotOfLongNames",
     {"archive.tar.gz=z", "README=r", "OUT/"},
     {"*.*", "OUT/"},
     "OUT/README\nOUT/archive.tar.gz\n",
     18,
     {"OUT/", "OUT/README=r", "OUT/archive.tar.gz=z"}},
    {"MovesNamesOfAnyLength",
     {std::string(200, 'n') + ".text=x", "SUB/"},
     {"*.TEXT", "SUB"},
     "SUB/" + std::string(200, 'n') + ".text\n",
     18,
     {"SUB/", "SUB/" + std::string(200, 'n') + ".text=x"}},
    {"TakesTheRestOfAPartForAStar",
     {"AXYZ.TXT=x", "A.DOC=d", "BXYZ.TXT=b", "OUT/"},
     {"A*B.TXT", "OUT/"},
     "OUT/AXYZ.TXT\n",
     18,
     {"A.DOC=d", "BXYZ.TXT=b", "OUT/", "OUT/AXYZ.TXT=x"}},
    {"GoesOnPastAnExistingNextDestination",
     {"A.TXT=a", "B.TXT=b", "B.BAK=old", "C.TXT=c"},
     {"*.TXT", "*.BAK"},
     "A.BAK\nB.BAK\nFile already exists\nC.BAK\n",
     18,
     {"A.BAK=a", "B.BAK=old", "B.TXT=b", "C.BAK=c"}},
    {"ReplacesANextDestinationWithTheOption",
     {"A.TXT=a", "B.TXT=b", "B.BAK=old"},
     {"*.TXT", "*.BAK", "/D"},
     "A.BAK\nB.BAK\n",
     18,
     {"A.BAK=a", "B.BAK=b"}},
    {"NeverReplacesAFileThatTheRunMoved",
     {"A.TXT=a", "B.TXT=b", "C.TXT=c"},
     {"*.TXT", "ALL.TXT", "/D"},
     "ALL.TXT\nALL.TXT\nFile already exists\nALL.TXT\nFile already exists\n",
     18,
     {"ALL.TXT=a", "B.TXT=b", "C.TXT=c"}},
    {"ReplacesOnlyWhatWasThereBeforeTheRun",
     {"A.TXT=a", "ALL.TXT=old", "B.TXT=b"},
     {"*.TXT", "ALL.TXT", "/D"},
     "ALL.TXT\nALL.TXT\nFile already exists\nALL.TXT\nFile already exists\n",
     18,
     {"ALL.TXT=a", "B.TXT=b"}},
    {"NeverDeletesTheSourceAsItsOwnDestination",
     {"A.TXT=a"},
     {"A.TXT", "A.TXT", "/D"},
     "A.TXT\nFile already exists\n",
     18,
     {"A.TXT=a"}},
    {"NeverDeletesTheSourceFoundInOtherLetterCase",
     {"A.TXT=a"},
     {"a.txt", "A.TXT", "/D"},
     "A.TXT\nFile already exists\n",
     18,
     {"A.TXT=a"}},
    {"NeverDeletesNextSourcesAsTheirOwnDestinations",
     {"A.TXT=a", "B.TXT=b"},
     {"*.TXT", "*.*", "/D"},
     "A.TXT\nFile already exists\nB.TXT\nFile already exists\n",
     18,
     {"A.TXT=a", "B.TXT=b"}},
    {"PrefersTheNameAsTyped",
     {"a.txt=lower", "A.TXT=upper", "SUB/"},
     {"a.txt", "SUB"},
     "SUB/a.txt\n",
     18,
     {"A.TXT=upper", "SUB/", "SUB/a.txt=lower"}},
    {"RefusesAnUnmappedSourceDrive",
     {"A.TXT=a"},
     {"Q:A.TXT"},
     "Invalid drive specifier\n",
     0,
     {"A.TXT=a"}},
    {"RefusesAnUnmappedDestinationDrive",
     {"A.TXT=a"},
     {"A.TXT", "q:"},
     "Invalid drive specifier\n",
     0,
     {"A.TXT=a"}},
    // A drive is valid while its directory is there: one whose directory has gone is refused.
    {"RefusesADriveWhoseDirectoryIsGone",
     {"A.TXT=a"},
     {"A.TXT", "B:"},
     "Invalid drive specifier\n",
     0,
     {"A.TXT=a"},
     {"B=GONE"}},
    {"MovesToAMappedDrive",
     {"A.TXT=a", "DRV/"},
     {"A.TXT", "B:"},
     "B:A.TXT\n",
     18,
     {"DRV/", "DRV/A.TXT=a"},
     {"B=DRV"}},
    {"MovesFromAMappedDrive",
     {"DRV/", "DRV/X.TXT=x", "DRV/Y.DOC=y"},
     {"b:\\*.TXT"},
     "X.TXT\n",
     18,
     {"DRV/", "DRV/Y.DOC=y", "X.TXT=x"},
     {"B=DRV"}},
    // A wildcard can make a drive letter; one that is not mapped cannot be asked for space.
    {"GoesOnPastADriveAWildcardMade",
     {"A.TXT=a"},
     {"A.TXT", "?:"},
     "A:A.TXT\nInvalid drive specifier\n",
     18,
     {"A.TXT=a"}},
    {"ReportsARefusedRenameAsInvalidPath",
     {"A.TXT=a", "B.TXT|"},
     {"A.TXT", "B.TXT"},
     "B.TXT\nInvalid path\n",
     6,
     {"A.TXT=a", "B.TXT|"},
     {},
     "mover: B.TXT: File exists\n"},
    {"ReportsAMissingDestinationDirectory",
     {"A.TXT=a"},
     {"A.TXT", "NODIR/B.TXT"},
     "NODIR/B.TXT\nCan not move the file\n",
     2,
     {"A.TXT=a"},
     {},
     "mover: NODIR/B.TXT: No such file or directory\n"},
    // "\*.*" appended again would give the same name forever.
    {"EntersADestinationDirectoryOnce",
     {"A.TXT=a", "SUB/", "SUB/A.TXT/"},
     {"A.TXT", "SUB"},
     "SUB/A.TXT\nInvalid path\n",
     6,
     {"A.TXT=a", "SUB/", "SUB/A.TXT/"},
     {},
     "mover: SUB/A.TXT: File exists\n"},
    {"WritesNamesWithTheSeparatorOfThisSystem",
     {"A.TXT=a", "SUB/", "SUB/NEW/"},
     {"A.TXT", "SUB\\NEW\\*.BAK"},
     "SUB/NEW/A.BAK\n",
     18,
     {"SUB/", "SUB/NEW/", "SUB/NEW/A.BAK=a"}},
    {"KeepsADriveLetterAsTyped",
     {"A.TXT=a", "DRV/", "DRV/NEW/"},
     {"A.TXT", "b:\\NEW\\*.BAK"},
     "b:/NEW/A.BAK\n",
     18,
     {"DRV/", "DRV/NEW/", "DRV/NEW/A.BAK=a"},
     {"B=DRV"}},
    // The message is the one batch files test for; the reason says what really happened.
    {"GivesTheReasonOfAFailedNextMove",
     {"A.TXT=a", "B.TXT=b", "A/"},
     {"*.TXT", "*/X.TXT"},
     "A/X.TXT\nB/X.TXT\nFile already exists\n",
     18,
     {"A/", "A/X.TXT=a", "B.TXT=b"},
     {},
     "mover: B/X.TXT: No such file or directory\n"},
    {"KeepsAnAbsentDestinationInTheCurrentDirectory",
     {"SUB/", "SUB/A.TXT=a", "A.TXT/"},
     {"SUB/A.TXT"},
     "A.TXT\nInvalid path\n",
     6,
     {"A.TXT/", "SUB/", "SUB/A.TXT=a"},
     {},
     "mover: A.TXT: File exists\n"},
    {"MovesALinkAsALink",
     {"A.TXT=a", "L.TXT@A.TXT", "SUB/"},
     {"L.TXT", "SUB"},
     "SUB/L.TXT\n",
     18,
     {"A.TXT=a", "SUB/", "SUB/L.TXT@A.TXT"}},
    {"EntersADirectoryThroughALink",
     {"A.TXT=a", "D/", "L@D"},
     {"A.TXT", "L"},
     "L/A.TXT\n",
     18,
     {"D/", "D/A.TXT=a", "L@D"}},
    {"FindsNoDirectoriesPipesOrHiddenFiles",
     {"X.TXT/", "P.TXT|", ".H.TXT=h"},
     {"*.*", "SUB"},
     "File not found\n",
     1,
     {".H.TXT=h", "P.TXT|", "X.TXT/"}},
    {"RefusesAPipeByNameWithoutOpeningIt",
     {"SUB/", "P|"},
     {"P", "SUB"},
     "File not found\n",
     1,
     {"P|", "SUB/"},
     {},
     "mover: P: a pipe, socket or device, not a file that can be moved\n"},
    {"FindsADotFileByName",
     {"SUB/", ".HIDDEN=h", ".H.TXT=t"},
     {".HIDDEN", "SUB"},
     "SUB/.HIDDEN\n",
     18,
     {".H.TXT=t", "SUB/", "SUB/.HIDDEN=h"}},
    {"FindsDotFilesByAPatternThatStartsWithADot",
     {"SUB/", ".HIDDEN=h", ".H.TXT=t", "A.TXT=a"},
     {".*.*", "SUB"},
     "SUB/.H.TXT\n",
     18,
     {".HIDDEN=h", "A.TXT=a", "SUB/", "SUB/.H.TXT=t"}},
    {"FindsNoDotFilesByAnotherPattern",
     {"SUB/", ".HIDDEN=h", ".H.TXT=t", "A.TXT=a"},
     {"*.*", "SUB"},
     "SUB/A.TXT\n",
     18,
     {".H.TXT=t", ".HIDDEN=h", "SUB/", "SUB/A.TXT=a"}},
    {"FindsNothingInAnEmptyDirectory",
     {"SUB/", "OUT/"},
     {"SUB", "OUT"},
     "File not found\n",
     1,
     {"OUT/", "SUB/"}},
};

// Makes one test of each row, so that a row can fail or be selected by itself.
INSTANTIATE_TEST_SUITE_P(Runs, OneDeviceTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             // The row's name ends the test's name, so it must be unique in the
                             // table and consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A rename between two hard links of one file does nothing and still reports success, and deleting
// the destination first would take away one of the names. The run must therefore see that both
// names are one file and refuse, even with /D.
TEST(OneDevice, NeverDeletesTheSourceUnderAnotherLinkName) {
    TempDir root;
    CreateTree(root.path(), {"A.TXT=a"});
    ASSERT_EQ(link((root / "A.TXT").c_str(), (root / "B.TXT").c_str()), 0);
    const MoverResult result = RunMover({"A.TXT", "B.TXT", "/D"}, root.path());
    EXPECT_EQ(result.out, "B.TXT\nFile already exists\n");
    EXPECT_EQ(result.exitStatus, 18);
    // Both names must still be there, each with the content a.
    EXPECT_EQ(TreeListing(root.path()), (std::vector<std::string>{"A.TXT=a", "B.TXT=a"}));
}

// A source that cannot be renamed: with /D the old destination is replaced by the rename
// itself, so it stays as it was when the rename fails, for the first file as for a later one.
TEST(OneDevice, KeepsTheOldDestinationWhenTheReplacingRenameFails) {
    // The error text has no field here, because the refused file and the reason are the same in
    // each case.
    struct Case {
        const char* name;
        FileFlagMark::Flag flag;
        std::vector<std::string> args;
        std::string out;
        int status;
        std::vector<std::string> after;
    };
    // The place of the refused file in the run decides the outcome. As the first file, B.TXT gives
    // Invalid path and status 6. In the last case A.TXT is moved first, so the refusal of B.TXT is
    // written as File already exists and the run ends with 18. DST/B.TXT holds old in all three,
    // which shows that it was not deleted ahead of the rename.
    const Case cases[] = {
        {"first file, immutable",
         FileFlagMark::Flag::kImmutable,
         {"SRC/B.TXT", "DST/B.TXT", "/D"},
         "DST/B.TXT\nInvalid path\n",
         6,
         {"DST/", "DST/B.TXT=old", "SRC/", "SRC/A.TXT=a", "SRC/B.TXT=new"}},
        {"first file, append-only",
         FileFlagMark::Flag::kAppendOnly,
         {"SRC/B.TXT", "DST/B.TXT", "/D"},
         "DST/B.TXT\nInvalid path\n",
         6,
         {"DST/", "DST/B.TXT=old", "SRC/", "SRC/A.TXT=a", "SRC/B.TXT=new"}},
        {"next file, immutable",
         FileFlagMark::Flag::kImmutable,
         {"SRC/*.TXT", "DST", "/D"},
         "DST/A.TXT\nDST/B.TXT\nFile already exists\n",
         18,
         {"DST/", "DST/A.TXT=a", "DST/B.TXT=old", "SRC/", "SRC/B.TXT=new"}},
    };
    for (const Case& c : cases) {
        // The cases share one test, so a failure needs the case's name to tell which one it was.
        SCOPED_TRACE(c.name);
        TempDir root;
        // The two files named B.TXT differ in content, so the listing shows whether the
        // destination was replaced: old means that it was kept.
        CreateTree(root.path(), {"SRC/", "DST/", "SRC/A.TXT=a", "SRC/B.TXT=new", "DST/B.TXT=old"});
        // Declared after root, so it is destroyed first and takes the flag off while the file is
        // still there. A file that kept the flag could not be deleted. Only the source carries it;
        // both directories stay writable, so the refusal comes from the file itself.
        const FileFlagMark mark(root / "SRC/B.TXT", c.flag);
        if (!mark.marked()) {
            // Skipping leaves the whole test, not just this case, so the later cases are not tried
            // either.
            GTEST_SKIP() << "marking a file needs root and a file system that keeps the mark";
        }
        const MoverResult result = RunMover(c.args, root.path());
        EXPECT_EQ(result.out, c.out);
        // This is the system's text for EPERM, which Linux gives for renaming an immutable or
        // append-only file. The last case has no line for A.TXT, which moves without trouble.
        EXPECT_EQ(result.err, "mover: DST/B.TXT: Operation not permitted\n");
        EXPECT_EQ(result.exitStatus, c.status);
        // The flag is still set here, but it forbids changes and not reading, so the content can
        // be listed.
        EXPECT_EQ(TreeListing(root.path()), c.after);
    }
}

// A socket or a device named whole is there but is not a file to move: it stays, never opened.
TEST(OneDevice, RefusesASocketAndADeviceByName) {
    TempDir root;
    CreateTree(root.path(), {"SUB/"});
    // The descriptor serves only to create the socket's file, which bind does below; nothing
    // listens on it or connects to it.
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(unixSocket, 0);
    // Zeroed, because the copy of the path below adds no null at its end.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (root / "S").string();
    // Strictly less, to leave room for that null: with the 108 bytes that Linux has for sun_path,
    // a path of 107 characters fits and one of 108 stops the test.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> names = {"S"};
    // Making a device file needs privileges. Without them the test goes on with the socket alone
    // instead of being skipped.
    if (mknod((root / "D").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
        names.push_back("D");
    }
    // The runs can share one tree, because a refused file stays in place and leaves SUB as it was.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const MoverResult result = RunMover({name, "SUB"}, root.path());
        // The output and status are those of a name that matches nothing; only the error text
        // tells that something was there and why it was refused.
        EXPECT_EQ(result.out, "File not found\n");
        EXPECT_EQ(result.err,
                  "mover: " + name + ": a pipe, socket or device, not a file that can be moved\n");
        EXPECT_EQ(result.exitStatus, 1);
        // Looks at the name itself without opening it, so the check works for a socket and a
        // device alike.
        EXPECT_TRUE(fs::exists(fs::symlink_status(root / name)));
    }
    close(unixSocket);
}

}  // namespace
}  // namespace mover::testing
