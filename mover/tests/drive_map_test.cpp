/*
 * Checks how a drive letter is read from a name and how the name becomes a path of this system.
 * DriveLetter and DirectoryPrefix work on the text alone; DriveMap adds the directories set for
 * the drives, given directly or read from the environment.
 */
#include "mover/drive_map.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "mover/dos_path.h"

namespace mover {
namespace {

// The letter comes back in upper case, so "b:" and "B:" mean one drive.
TEST(DriveLetter, IsALetterAndAColonAtTheStart) {
    EXPECT_EQ(DriveLetter("b:X.TXT"), 'B');
    EXPECT_EQ(DriveLetter("C:"), 'C');
    EXPECT_FALSE(DriveLetter("1:X"));
    EXPECT_FALSE(DriveLetter("?:"));
    EXPECT_FALSE(DriveLetter("SUB\\B:X"));
    EXPECT_FALSE(DriveLetter("B"));
}

TEST(DirectoryPrefix, EndsAtTheLastSeparatorOrTheDriveColon) {
    EXPECT_EQ(DirectoryPrefix("SUB\\X\\*.TXT"), "SUB\\X\\");
    EXPECT_EQ(DirectoryPrefix("sub/x/*.txt"), "sub/x/");
    EXPECT_EQ(DirectoryPrefix("B:*.TXT"), "B:");
    EXPECT_EQ(DirectoryPrefix("B:\\*.TXT"), "B:\\");
    EXPECT_EQ(DirectoryPrefix("*.TXT"), "");
    EXPECT_EQ(DirectoryPrefix("/tmp/a"), "/tmp/");
}

TEST(DriveMap, HostPathPutsTheDirectoryForTheDrive) {
    // One directory ends with a slash and one does not; "C:X" and "B:X.TXT" must both be joined
    // with exactly one.
    const DriveMap drives({{'B', "/media/floppy"}, {'C', "/srv/c/"}});
    const std::pair<const char*, const char*> cases[] = {
        {"B:X.TXT", "/media/floppy/X.TXT"},
        {"b:\\SUB\\X.TXT", "/media/floppy/SUB/X.TXT"},
        {"B:/SUB/", "/media/floppy/SUB/"},
        {"B:", "/media/floppy"},
        {"C:X", "/srv/c/X"},
        {"SUB\\X.TXT", "SUB/X.TXT"},
        {"/tmp/X.TXT", "/tmp/X.TXT"},
        {"", ""},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(drives.HostPath(name), std::optional<std::string>(path)) << name;
    }
    // A drive without a directory gives no path at all, unlike the empty name, which gives an
    // empty path.
    EXPECT_FALSE(drives.HostPath("Q:X.TXT"));
}

TEST(DriveMap, OnlyMappedDrivesAreValid) {
    const DriveMap drives({{'B', "/media/floppy"}});
    EXPECT_TRUE(drives.IsValidDriveOf("B:X"));
    EXPECT_TRUE(drives.IsValidDriveOf("b:"));
    EXPECT_TRUE(drives.IsValidDriveOf("X.TXT"));
    EXPECT_TRUE(drives.IsValidDriveOf(""));
    EXPECT_FALSE(drives.IsValidDriveOf("A:X"));
}

TEST(DriveMap, FromEnvironmentTakesSettingsThatNameADirectory) {
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    // Three settings: a directory that exists, one that does not, and an empty value. Just the
    // first makes a valid drive.
    setenv("DRIVE_M", directory.c_str(), 1);
    setenv("DRIVE_N", (directory / "no-such-directory-of-mover").c_str(), 1);
    setenv("DRIVE_O", "", 1);
    const DriveMap drives = DriveMap::FromEnvironment();
    // Unset at once, so that other tests in this process do not see them; the checks below rely on
    // the map already built.
    unsetenv("DRIVE_M");
    unsetenv("DRIVE_N");
    unsetenv("DRIVE_O");
    EXPECT_TRUE(drives.IsValidDriveOf("M:X"));
    EXPECT_EQ(drives.HostPath("m:X"), (directory / "X").string());
    EXPECT_FALSE(drives.IsValidDriveOf("N:X"));
    EXPECT_FALSE(drives.IsValidDriveOf("O:X"));
}

}  // namespace
}  // namespace mover
