/*
 * Checks drive mapping and the any-case lookup against real directories. The fixture gives each
 * test a temporary directory, and Map sets DRIVE_ variables in the process environment. TearDown
 * unsets them, so that one test's drives do not reach the next.
 */
#include "dos/drives.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_directory.h"

namespace dos {
namespace {

namespace fs = std::filesystem;

// Drive settings of the test's own, taken away again when it ends.
class DriveSettings : public ::testing::Test {
  protected:
    void Map(const char* setting, const std::string& directory) {
        setenv(setting, directory.c_str(), 1);
        // Only the pointer is kept, so the text has to last until TearDown; the string literals
        // passed here do.
        settings_.push_back(setting);
    }
    void TearDown() override {
        for (const char* setting : settings_) {
            unsetenv(setting);
        }
    }

    testing_support::TempDirectory dir{"dos-drives"};

  private:
    std::vector<const char*> settings_;
};

TEST_F(DriveSettings, HostPathPutsTheDirectoryForTheDrive) {
    const std::string floppy = (dir.path() / "floppy").string();
    // The trailing / is deliberate: C:X has to come out as c + "X", without a doubled separator.
    const std::string c = (dir.path() / "c").string() + "/";
    fs::create_directory(floppy);
    fs::create_directory(c);
    Map("DRIVE_B", floppy);
    Map("DRIVE_C", c);
    const std::pair<const char*, std::string> cases[] = {
        {"B:X.TXT", floppy + "/X.TXT"},
        {"b:\\SUB\\X.TXT", floppy + "/SUB/X.TXT"},
        {"B:/SUB/", floppy + "/SUB/"},
        {"B:", floppy},
        {"C:X", c + "X"},
        {"SUB\\X.TXT", "SUB/X.TXT"},
        {"/tmp/X.TXT", "/tmp/X.TXT"},
        {"", ""},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(HostPath(name), std::optional<std::string>(path)) << name;
    }
    // No test maps Q, so this also relies on DRIVE_Q being unset in the surrounding environment.
    EXPECT_FALSE(HostPath("Q:X.TXT"));
}

TEST_F(DriveSettings, OnlyDrivesThatNameADirectoryAreValid) {
    Map("DRIVE_M", dir.path().string());
    Map("DRIVE_N", (dir.path() / "no-such-directory").string());
    Map("DRIVE_O", "");
    dir.Write("file", "x");
    Map("DRIVE_P", (dir.path() / "file").string());
    EXPECT_TRUE(IsValidDriveOf("M:X"));
    EXPECT_TRUE(IsValidDriveOf("m:"));
    EXPECT_TRUE(IsValidDriveOf("X.TXT"));
    EXPECT_TRUE(IsValidDriveOf(""));
    EXPECT_EQ(HostPath("m:X"), (dir.path() / "X").string());
    // Four ways to be invalid: N names a missing directory, O is set but empty, P names a plain
    // file, and A is not mapped at all.
    for (const char* name : {"N:X", "O:X", "P:X", "A:X"}) {
        EXPECT_FALSE(IsValidDriveOf(name)) << name;
        EXPECT_FALSE(HostPath(name)) << name;
    }
}

// The setting is looked at when the name is used: a disk taken away makes its drive invalid, and
// one put in makes it valid, while the program runs.
TEST_F(DriveSettings, ADriveFollowsItsDirectoryWhileTheProgramRuns) {
    const fs::path floppy = dir.path() / "floppy";
    Map("DRIVE_B", floppy.string());
    EXPECT_FALSE(IsValidDriveOf("B:X"));
    fs::create_directory(floppy);
    EXPECT_TRUE(IsValidDriveOf("B:X"));
    // The setting stays as it is; only the directory goes, so a cached answer would fail the next
    // check.
    fs::remove(floppy);
    EXPECT_FALSE(IsValidDriveOf("B:X"));
    EXPECT_FALSE(DriveDirectory('b'));
}

TEST_F(DriveSettings, AnExistingNameIsFoundInAnyLetterCase) {
    dir.Write("Notes.Txt", "x");
    fs::create_directory(dir.path() / "Sub");
    dir.Write("Sub/Inner.Doc", "y");
    const std::string base = dir.path().string() + "/";
    EXPECT_EQ(FindInAnyCase(base + "NOTES.TXT"), base + "Notes.Txt");
    EXPECT_EQ(FindInAnyCase(base + "notes.txt"), base + "Notes.Txt");
    EXPECT_EQ(FindInAnyCase(base + "Sub/INNER.DOC"), base + "Sub/Inner.Doc");
    // Only the last component is looked for; a missing name comes back as written.
    EXPECT_EQ(FindInAnyCase(base + "SUB/INNER.DOC"), base + "SUB/INNER.DOC");
    EXPECT_EQ(FindInAnyCase(base + "MISSING.TXT"), base + "MISSING.TXT");
    // Now two entries differ only in letter case, which needs a file system that keeps them apart.
    // The exact name is returned before the directory is even read.
    dir.Write("NOTES.TXT", "z");
    EXPECT_EQ(FindInAnyCase(base + "NOTES.TXT"), base + "NOTES.TXT");  // as written wins
}

}  // namespace
}  // namespace dos
