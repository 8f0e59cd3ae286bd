/*
 * Checks how file names are laid out on the 80-column screen and which files a mask selects.
 * ListingEntry is tested alone; the other tests put real files in the harness directory, run the
 * listing and read the screen rows back. The last one goes through F9, with its prompt and error
 * line.
 */
#include "nattern/directory_listing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "nattern/function_keys.h"
#include "nattern/nattern_error.h"
#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using testing::NatternHarness;

TEST(DirectoryListing, EntriesInTwelveColumnsAndLongNamesWhole) {
    EXPECT_EQ(ListingEntry("NOTES.TXT"), "NOTES   .TXT");
    EXPECT_EQ(ListingEntry("README"), "README      ");
    EXPECT_EQ(ListingEntry("A.B"), "A       .B  ");
    // The 17 characters are padded to 25: two cells of 12 and the space between them, so the next
    // entry still starts on a column of the grid.
    EXPECT_EQ(ListingEntry("averylongname.txt"), "averylongname.txt        ");  // two cells
    EXPECT_EQ(ListingEntry("a.tar.gz"), "a.tar.gz    ");
}

TEST(DirectoryListing, SixToARowAndOnlyRegularFilesThatAreNotHidden) {
    NatternHarness h;
    for (const char* name :
         {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT", "G.TXT", ".H.TXT"}) {
        h.WriteFile(name, "x");
    }
    std::filesystem::create_directory(h.directory() / "DIR.TXT");
    // Each entry takes 13 columns with its space, so six fill 78 of 80 and the seventh starts row
    // 2. The lower-case mask matches the upper-case names.
    h.Run([&] { WriteDirectoryListing(h.con, "*.txt"); });
    EXPECT_EQ(h.Row(1),
              "A       .TXT B       .TXT C       .TXT D       .TXT E       .TXT F       .TXT   ");
    EXPECT_EQ(h.Row(2).substr(0, 13), "G       .TXT ");
    EXPECT_EQ(h.con.Row(), 3);
    EXPECT_EQ(h.con.Column(), 1);
}

TEST(DirectoryListing, ALongNameIsNeverCutAtTheEdge) {
    NatternHarness h;
    for (const char* name : {"A", "B", "C", "D", "E", "a-rather-long-file-name.text"}) {
        h.WriteFile(name, "x");
    }
    // Five short names use 65 columns and leave 15, too few for the 28 characters, so the long
    // name moves whole to row 2.
    h.Run([&] { WriteDirectoryListing(h.con, "*.*"); });
    EXPECT_EQ(h.Row(2).substr(0, 28), "a-rather-long-file-name.text");
}

TEST(DirectoryListing, ADriveLetterStandsForItsDirectory) {
    NatternHarness h;
    std::filesystem::create_directory(h.directory() / "floppy");
    h.WriteFile("floppy/DISK.TXT", "x");
    setenv("DRIVE_B", (h.directory() / "floppy").c_str(), 1);
    h.Run([&] { WriteDirectoryListing(h.con, "b:*.*"); });
    // The environment belongs to the whole process, so a mapping left behind would reach later
    // tests.
    unsetenv("DRIVE_B");
    EXPECT_EQ(h.Row(1).substr(0, 12), "DISK    .TXT");
    // A drive never mapped and one whose directory has gone are both a disk not ready.
    setenv("DRIVE_C", (h.directory() / "gone").c_str(), 1);
    for (const char* mask : {"q:*.*", "c:*.*"}) {
        try {
            WriteDirectoryListing(h.con, mask);
            ADD_FAILURE() << mask << " was listed";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code, 71) << mask;
        }
    }
    unsetenv("DRIVE_C");
}

TEST(DirectoryListing, F9WithAMaskThatMatchesNothing) {
    NatternHarness h;
    // The answer is queued before the key is handled, because the prompt reads it during the run.
    h.device.Type("*.XYZ\r");
    h.Run([&] { return HandleFunctionKey(h.n, console::Key::Extended(console::scan::kF9)); });
    EXPECT_EQ(h.flow, Flow::GoOn());
    EXPECT_EQ(h.Row(1).substr(0, 24), "< < filemask? > -->*.XYZ");
    EXPECT_EQ(h.Row(2).substr(0, 41), "*** ERROR #  53   FROM LINE #  8510  *** ");
    EXPECT_EQ(h.Row(3).substr(0, 6), "? --> ");
}

}  // namespace
}  // namespace nattern
