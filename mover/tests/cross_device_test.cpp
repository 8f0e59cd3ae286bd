// Runs of the built program that move files onto another file system: a tmpfs that the test
// mounts when it runs as root, else /dev/shm when that is another file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "mover/tests/access_gate.h"
#include "mover/tests/file_flags.h"
#include "mover/tests/mover_process.h"
#include "mover/tests/test_tree.h"

namespace mover::testing {
namespace {

// Cuts each entry at the first "=", "@" or "|", so "A.DAT=a" becomes "A.DAT". An entry with none
// of these, such as "SUB/", is kept whole, because substr takes npos as up to the end. A file name
// that itself holds one of these characters would be cut short.
std::vector<std::string> Names(const fs::path& root) {
    std::vector<std::string> names;
    for (const std::string& entry : TreeListing(root)) {
        names.push_back(entry.substr(0, entry.find_first_of("=@|")));
    }
    return names;
}

// Sets a fixed access time and the given modification time. AT_SYMLINK_NOFOLLOW makes the call
// work on a link itself and not on its target. A failed ASSERT leaves just this helper, so the
// calling test runs on, though marked as failed.
void SetTimes(const fs::path& path, timespec mtime) {
    const timespec times[2] = {{1'000'000'000, 500}, mtime};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Gives a name as the program writes it: "B:FILE\A.TXT" is shown as "B:FILE/A.TXT". The parameter
// is a copy, so the caller's string keeps its backslashes.
std::string DisplayedName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The copies in the making: hidden names beside their destinations.
std::size_t CopiesInTheMaking(const fs::path& directory) {
    const std::vector<std::string> names = Names(directory);
    return std::count_if(names.begin(), names.end(),
                         [](const std::string& name) { return name.starts_with(".mover-"); });
}

// Uses lstat, so for a link it tells the link's own times. When the call fails, the test is marked
// as failed and the zeroed structure is returned.
struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Gives each test a source directory and a target on another file system, which the program sees
// as drive B. The target is a mounted tmpfs or, failing that, a directory in /dev/shm. Tests that
// hold the program at a file access follow a fixed order: create the gate, start MoverProcess,
// wait for the access, change something, release, finish. Finishing before the release would wait
// for a program that is itself held.
class CrossDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 64 MiB, enough for the largest file that the tests copy to this target, 32 MiB.
        mount_ = TmpfsMount::Create(std::size_t{64} << 20);
        if (mount_) {
            target_ = mount_->path();
        } else if (fs::is_directory("/dev/shm") && !OnSameDevice("/dev/shm", source_.path())) {
            sharedMemory = std::make_unique<TempDir>("/dev/shm");
            target_ = sharedMemory->path();
        } else {
            // A skip in SetUp also keeps the test body from running, so no test sees an empty
            // target_.
            GTEST_SKIP() << "no other file system to move to: not root, and no /dev/shm apart";
        }
        // Guards the premise of the tests: on one file system the move would be a plain rename and
        // the copying would go unchecked.
        ASSERT_FALSE(OnSameDevice(source_.path(), target_));
    }

    // The environment setting that maps drive B to the directory, in the form NAME=value.
    std::vector<std::string> DriveB(const fs::path& directory) const {
        return {"DRIVE_B=" + directory.string()};
    }

    TempDir source_;
    // At most one of mount_ and sharedMemory is set. The one that is set owns the directory
    // target_ names, so it has to live as long as the test uses that path.
    std::unique_ptr<TmpfsMount> mount_;
    std::unique_ptr<TempDir> sharedMemory;
    fs::path target_;
};

TEST_F(CrossDeviceTest, MovesADirectoryWholeWithTimesAndPermissions) {
    // 131,071 bytes is one less than 128 KiB, so the size is no multiple of a power-of-two block
    // and a copy loop has to deal with a short last piece.
    const std::string content = RandomBytes(131'071, 7);
    CreateTree(source_.path(), {"SUB/", "SUB/B=", "SUB/L@A.DAT"});
    WriteFile(source_ / "SUB/A.DAT", content);
    ASSERT_EQ(chmod((source_ / "SUB/A.DAT").c_str(), 0640), 0);
    // Comes after the content is written, since a write would set the modification time anew.
    SetTimes(source_ / "SUB/A.DAT", {1'234'567'890, 123'456'789});
    SetTimes(source_ / "SUB/L", {1'111'111'111, 222'222'222});

    const MoverResult result = RunMover({"SUB", "B:"}, source_.path(), DriveB(target_));

    EXPECT_EQ(result.out, "B:A.DAT\nB:B\nB:L\n");
    // In these tests a run that gets through its files ends with 18, even if one was kept because
    // its destination exists; a run stopped by an error ends with 3.
    EXPECT_EQ(result.exitStatus, 18);
    EXPECT_EQ(Names(target_), (std::vector<std::string>{"A.DAT", "B", "L"}));
    EXPECT_EQ(ReadFile(target_ / "A.DAT"), content);
    const struct stat copy = StatOf(target_ / "A.DAT");
    EXPECT_EQ(copy.st_size, 131'071);
    EXPECT_EQ(copy.st_mtim.tv_sec, 1'234'567'890);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 123'456'789);
    // The mask drops the file type bits and keeps the permissions along with the set-id and sticky
    // bits.
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    // The link is made anew with the same text, not followed: its target is still the relative
    // "A.DAT", and the time checked next is the link's own.
    EXPECT_EQ(fs::read_symlink(target_ / "L"), "A.DAT");
    EXPECT_EQ(StatOf(target_ / "L").st_mtim.tv_sec, 1'111'111'111);
    // Naming the directory moves what is in it; the emptied directory itself stays.
    EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{"SUB/"});
}

TEST_F(CrossDeviceTest, KeepsAFileOnTheOtherDriveWithoutTheOption) {
    CreateTree(source_.path(), {"SUB/", "SUB/A.TXT=a", "SUB/B.TXT=new"});
    CreateTree(target_, {"B.TXT=old"});

    const MoverResult result = RunMover({"SUB/*.TXT", "B:"}, source_.path(), DriveB(target_));

    // The name is written before the outcome is known, so B.TXT is listed and its message follows
    // on the next line.
    EXPECT_EQ(result.out, "B:A.TXT\nB:B.TXT\nFile already exists\n");
    EXPECT_EQ(result.exitStatus, 18);
    EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"A.TXT=a", "B.TXT=old"}));
    EXPECT_EQ(TreeListing(source_.path()), (std::vector<std::string>{"SUB/", "SUB/B.TXT=new"}));
}

TEST_F(CrossDeviceTest, ReplacesAFileOnTheOtherDriveWithTheOption) {
    CreateTree(source_.path(), {"SUB/", "SUB/A.TXT=a", "SUB/B.TXT=new"});
    CreateTree(target_, {"B.TXT=old"});

    const MoverResult result = RunMover({"SUB/*.TXT", "B:", "/D"}, source_.path(), DriveB(target_));

    EXPECT_EQ(result.out, "B:A.TXT\nB:B.TXT\n");
    EXPECT_EQ(result.exitStatus, 18);
    EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"A.TXT=a", "B.TXT=new"}));
    EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{"SUB/"});
}

// One destination for many files: the first that comes replaces what was there before the run,
// the others stay where they are.
TEST_F(CrossDeviceTest, NeverReplacesAFileThatTheRunMoved) {
    // Both rounds expect the same result. With ALL.TXT there before, "/D" lets A.TXT replace it;
    // B.TXT then meets a file of this run and is refused in spite of "/D".
    for (const bool wasThere : {false, true}) {
        SCOPED_TRACE(wasThere ? "ALL.TXT there before" : "no ALL.TXT before");
        CreateTree(source_.path(), {"A.TXT=a", "B.TXT=b"});
        if (wasThere) {
            CreateTree(target_, {"ALL.TXT=old"});
        }
        const MoverResult result =
            RunMover({"*.TXT", "B:ALL.TXT", "/D"}, source_.path(), DriveB(target_));

        EXPECT_EQ(result.out, "B:ALL.TXT\nB:ALL.TXT\nFile already exists\n");
        EXPECT_EQ(result.exitStatus, 18);
        EXPECT_EQ(TreeListing(target_), std::vector<std::string>{"ALL.TXT=a"});
        EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{"B.TXT=b"});
        // Takes away what the round left on both sides, so that the next one starts from the files
        // it creates itself.
        fs::remove(target_ / "ALL.TXT");
        fs::remove(source_ / "B.TXT");
    }
}

// This system names the missing directory before the other file system; the move is still one
// to another drive, and it is its create that fails.
TEST_F(CrossDeviceTest, ReportsAMissingDirectoryOnTheOtherDriveAsACreateError) {
    struct Case {
        std::string dest;
        std::string reason;
    };
    // NODIR does not exist, which gives the first reason; FILE is a regular file used as a
    // directory, which gives the second. The message on standard output is the same for both, and
    // just standard error tells them apart.
    const Case cases[] = {{"B:NODIR/A.TXT", "No such file or directory"},
                          {"B:FILE\\A.TXT", "Not a directory"}};
    CreateTree(target_, {"FILE=f"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        CreateTree(source_.path(), {"A.TXT=a"});
        const MoverResult result = RunMover({"A.TXT", c.dest}, source_.path(), DriveB(target_));

        // The second case is typed with a backslash but reported with a slash, on both output
        // streams.
        const std::string shown = DisplayedName(c.dest);
        EXPECT_EQ(result.out, shown + "\nCreate error\n");
        EXPECT_EQ(result.err, "mover: " + shown + ": " + c.reason + "\n");
        EXPECT_EQ(result.exitStatus, 3);
        EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{"A.TXT=a"});
        EXPECT_EQ(TreeListing(target_), std::vector<std::string>{"FILE=f"});
    }
}

TEST_F(CrossDeviceTest, RefusesAFileLargerThanTheFreeSpaceAndCreatesNothing) {
    // A file system of 65,536 bytes: the 5 bytes of A.DAT fit, the 200,000 of BIG.DAT do not.
    // A.DAT comes first in name order, so one move succeeds before the failure.
    const std::unique_ptr<TmpfsMount> small = TmpfsMount::Create(64 * 1024);
    if (!small) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    CreateTree(source_.path(), {"A.DAT=small"});
    const std::string big = RandomBytes(200'000, 3);
    WriteFile(source_ / "BIG.DAT", big);

    const MoverResult result = RunMover({"*.DAT", "B:"}, source_.path(), DriveB(small->path()));

    // The file moved before the failure stays moved.
    EXPECT_EQ(result.out, "B:A.DAT\nB:BIG.DAT\nInsufficient disk space\n");
    EXPECT_EQ(result.exitStatus, 3);
    // The listing also shows hidden names, so this proves that not even a copy in the making was
    // left for BIG.DAT.
    EXPECT_EQ(TreeListing(small->path()), std::vector<std::string>{"A.DAT=small"});
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT"), big);
}

// "/D" allows the replacement, but the old file must not be given up before there is room for the
// new one: 200,000 bytes do not fit into 64 KiB, and OLD.DAT keeps its content.
TEST_F(CrossDeviceTest, KeepsTheOldDestinationWhenTheSpaceIsShort) {
    const std::unique_ptr<TmpfsMount> small = TmpfsMount::Create(64 * 1024);
    if (!small) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    CreateTree(small->path(), {"OLD.DAT=old"});
    const std::string big = RandomBytes(200'000, 4);
    WriteFile(source_ / "BIG.DAT", big);

    const MoverResult result =
        RunMover({"BIG.DAT", "B:OLD.DAT", "/D"}, source_.path(), DriveB(small->path()));

    EXPECT_EQ(result.out, "B:OLD.DAT\nInsufficient disk space\n");
    EXPECT_EQ(result.err, "mover: B:OLD.DAT: No space left on device\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(TreeListing(small->path()), std::vector<std::string>{"OLD.DAT=old"});
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT"), big);
}

// While the copy is made the old destination is still there; the copy replaces it by a rename.
TEST_F(CrossDeviceTest, ReplacesTheOldDestinationOnlyWithTheCompleteCopy) {
    const std::string content = RandomBytes(1024 * 1024, 6);
    WriteFile(source_ / "NEW.DAT", content);
    CreateTree(target_, {"OLD.DAT=old"});
    // Holds the program at its read of the source. By then the hidden copy has been created but is
    // not complete, which is the moment to look at the target.
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "NEW.DAT", AccessGate::At::kRead);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"NEW.DAT", "B:OLD.DAT", "/D"}, source_.path(), DriveB(target_));
    ASSERT_TRUE(gate->WaitForAccess());
    const std::vector<std::string> during = TreeListing(target_);
    gate->Release();
    const MoverResult result = run.Finish();

    // An ASSERT, because the next lines index both entries. The hidden name comes first in the
    // listing, as "." sorts before "O".
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(during[0].starts_with(".mover-")) << during[0];
    EXPECT_EQ(during[1], "OLD.DAT=old");
    EXPECT_EQ(result.out, "B:OLD.DAT\n");
    EXPECT_EQ(result.exitStatus, 18);
    // The hidden name is gone: the rename turned the copy into OLD.DAT and left no second file.
    EXPECT_EQ(Names(target_), std::vector<std::string>{"OLD.DAT"});
    EXPECT_EQ(ReadFile(target_ / "OLD.DAT"), content);
    EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{});
}

TEST_F(CrossDeviceTest, KeepsTheOldDestinationWhenTheDiskFillsDuringTheCopy) {
    // The sizes are chosen so that either file fits alone but not both: the source has 614,400
    // bytes, the filler 716,800, together 1,331,200 against 1,048,576.
    const std::unique_ptr<TmpfsMount> small = TmpfsMount::Create(1024 * 1024);
    if (!small) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    CreateTree(small->path(), {"OLD.DAT=old"});
    const std::string content = RandomBytes(600 * 1024, 8);
    WriteFile(source_ / "BIG.DAT", content);
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "BIG.DAT", AccessGate::At::kOpen);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"BIG.DAT", "B:OLD.DAT", "/D"}, source_.path(), DriveB(small->path()));
    ASSERT_TRUE(gate->WaitForAccess());
    WriteFile(small->path() / "FILLER", std::string(700 * 1024, 'f'));
    gate->Release();
    const MoverResult result = run.Finish();

    // "Access denied" and not "Insufficient disk space" shows that the write failed, and not the
    // check made beforehand.
    EXPECT_EQ(result.out, "B:OLD.DAT\nAccess denied\n");
    EXPECT_EQ(result.exitStatus, 3);
    // No hidden name remains beside the filler and the old file, so the partial copy was removed.
    EXPECT_EQ(Names(small->path()), (std::vector<std::string>{"FILLER", "OLD.DAT"}));
    EXPECT_EQ(ReadFile(small->path() / "OLD.DAT"), "old");
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT"), content);
}

// The disk fills up after the free-space check: another program takes the room while the
// move waits at its open of the source.
TEST_F(CrossDeviceTest, LeavesTheSourceAndNoCopyWhenTheDiskFillsDuringTheCopy) {
    const std::unique_ptr<TmpfsMount> small = TmpfsMount::Create(1024 * 1024);
    if (!small) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string content = RandomBytes(600 * 1024, 5);
    WriteFile(source_ / "BIG.DAT", content);
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "BIG.DAT", AccessGate::At::kOpen);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"BIG.DAT", "B:"}, source_.path(), DriveB(small->path()));
    ASSERT_TRUE(gate->WaitForAccess());
    WriteFile(small->path() / "FILLER", std::string(700 * 1024, 'f'));
    gate->Release();
    const MoverResult result = run.Finish();

    EXPECT_EQ(result.out, "B:BIG.DAT\nAccess denied\n");
    // A write that fails is reported under the destination's name. A source that changed is
    // reported under the source's name, as the tests further down expect.
    EXPECT_EQ(result.err, "mover: B:BIG.DAT: No space left on device\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(Names(small->path()), std::vector<std::string>{"FILLER"});
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT"), content);
}

// Another program truncates or extends the source after the move has learnt its size: the copy
// is not the file, so the source stays and no copy is left.
TEST_F(CrossDeviceTest, KeepsASourceThatChangesSizeDuringTheCopy) {
    struct Case {
        const char* name;
        std::size_t sizeAfter;
    };
    const std::size_t size = 300 * 1024;
    // From 307,200 bytes the file shrinks to 1,000 or grows to 312,200, so the copy meets the end
    // too early in one round and finds data past the known size in the other.
    for (const Case& c : {Case{"truncated", 1000}, Case{"extended", size + 5000}}) {
        SCOPED_TRACE(c.name);
        WriteFile(source_ / "A.DAT", RandomBytes(size, 2));
        // Opened before the gate on opens of this same file is set up, so that the test's own open
        // is not one that the gate has to let through.
        const int writer = open((source_ / "A.DAT").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const std::unique_ptr<AccessGate> gate =
            AccessGate::Create(source_ / "A.DAT", AccessGate::At::kOpen);
        if (!gate) {
            // GTEST_SKIP returns from the test, so the descriptor has to be closed first.
            close(writer);
            GTEST_SKIP() << "file-access permission events need root";
        }

        MoverProcess run({"A.DAT", "B:"}, source_.path(), DriveB(target_));
        ASSERT_TRUE(gate->WaitForAccess());
        // ftruncate serves both rounds: it cuts the file off or extends it with zero bytes. The
        // change is complete before the gate is released.
        ASSERT_EQ(ftruncate(writer, static_cast<off_t>(c.sizeAfter)), 0);
        close(writer);
        gate->Release();
        const MoverResult result = run.Finish();

        EXPECT_EQ(result.out, "B:A.DAT\nAccess denied\n");
        EXPECT_EQ(result.err, "mover: A.DAT: changed while it was copied\n");
        EXPECT_EQ(result.exitStatus, 3);
        EXPECT_EQ(TreeListing(target_), std::vector<std::string>{});
        // The source keeps the other program's change; the move neither deletes it nor restores
        // its former size.
        EXPECT_EQ(fs::file_size(source_ / "A.DAT"), c.sizeAfter);
    }
}

// A source written in place while it is copied, its size unchanged: the copy may have missed
// the change, so the source stays, changed, and no copy is left.
TEST_F(CrossDeviceTest, KeepsASourceWrittenInPlaceDuringTheCopy) {
    const std::string content = RandomBytes(32 * 1024 * 1024, 12);
    WriteFile(source_ / "BIG.DAT", content);
    // Puts the modification time far in the past, so that the write below surely changes it. The
    // size stays the same and cannot give the change away.
    SetTimes(source_ / "BIG.DAT", {1'234'567'890, 0});
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "BIG.DAT", AccessGate::At::kRead);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"BIG.DAT", "B:"}, source_.path(), DriveB(target_));
    ASSERT_TRUE(gate->WaitForAccess());
    // The gate holds reads, not opens, so the test can open the file for writing while the program
    // waits.
    const int writer = open((source_ / "BIG.DAT").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Overwrites 7 bytes at 16 MiB, the middle of the 32 MiB file, well beyond where the held read
    // began.
    ASSERT_EQ(pwrite(writer, "CHANGED", 7, 16 * 1024 * 1024), 7);
    close(writer);
    gate->Release();
    const MoverResult result = run.Finish();

    EXPECT_EQ(result.out, "B:BIG.DAT\nAccess denied\n");
    EXPECT_EQ(result.err, "mover: BIG.DAT: changed while it was copied\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(TreeListing(target_), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT").substr(16 * 1024 * 1024, 7), "CHANGED");
}

// A file of a batch appended to after its copy was made, while a later file is copied: the
// files before it are moved, it and the ones after it stay, its change kept.
TEST_F(CrossDeviceTest, KeepsASourceChangedWhileItsBatchWaits) {
    CreateTree(source_.path(), {"A.DAT=a", "B.DAT=b", "C.DAT=c", "D.DAT=d"});
    // The gate is on the last file. When the program opens D.DAT, A.DAT has been moved and the
    // copies of B.DAT and C.DAT wait, so the byte appended to C.DAT comes after its copy was made.
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "D.DAT", AccessGate::At::kOpen);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"*.DAT", "B:"}, source_.path(), DriveB(target_));
    ASSERT_TRUE(gate->WaitForAccess());
    const int writer = open((source_ / "C.DAT").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "+", 1), 1);
    close(writer);
    gate->Release();
    const MoverResult result = run.Finish();

    // C.DAT is checked again when its turn to be settled comes. The run stops there, so D.DAT is
    // not even named.
    EXPECT_EQ(result.out, "B:A.DAT\nB:B.DAT\nB:C.DAT\nAccess denied\n");
    EXPECT_EQ(result.err, "mover: C.DAT: changed while it was copied\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"A.DAT=a", "B.DAT=b"}));
    // The "+" is kept in the source. Had C.DAT been deleted on the strength of its older copy,
    // that byte would be lost.
    EXPECT_EQ(TreeListing(source_.path()), (std::vector<std::string>{"C.DAT=c+", "D.DAT=d"}));
}

TEST_F(CrossDeviceTest, LeavesTheSourceAndNoCopyWhenASignalEndsTheCopy) {
    const std::string content = RandomBytes(8 * 1024 * 1024, 9);
    WriteFile(source_ / "BIG.DAT", content);
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "BIG.DAT", AccessGate::At::kRead);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"BIG.DAT", "B:"}, source_.path(), DriveB(target_));
    ASSERT_TRUE(gate->WaitForAccess());
    const std::vector<std::string> during = Names(target_);
    // Proves that a copy exists when the signal is sent; otherwise the empty target at the end
    // would say nothing about the removal.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(during[0].starts_with(".mover-")) << during[0];
    // Sent while the program is held at its read, so the signal is there before the copy can be
    // completed.
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    gate->Release();
    const MoverResult result = run.Finish();

    // The run has to end by the signal itself and not by an ordinary exit, so that its caller can
    // see what ended it.
    EXPECT_EQ(result.signal, SIGTERM);
    // A file moved on its own is named before it is copied, so the name is out although the move
    // never came about.
    EXPECT_EQ(result.out, "B:BIG.DAT\n");
    EXPECT_EQ(TreeListing(target_), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(source_ / "BIG.DAT"), content);
}

// The first file is moved on its own; the next ones wait as copies in the making until their
// batch is settled. A signal then leaves each where it was.
TEST_F(CrossDeviceTest, LeavesEveryFileWholeWhenASignalEndsABatch) {
    CreateTree(source_.path(), {"A.DAT=a", "B.DAT=b", "C.DAT=c", "E.DAT=e"});
    const std::string content = RandomBytes(300 * 1024, 10);
    WriteFile(source_ / "D.DAT", content);
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "D.DAT", AccessGate::At::kOpen);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"*.DAT", "B:"}, source_.path(), DriveB(target_));
    ASSERT_TRUE(gate->WaitForAccess());
    const std::vector<std::string> during = Names(target_);
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    gate->Release();
    const MoverResult result = run.Finish();

    // A.DAT in place and hidden copies of B.DAT and C.DAT. D.DAT has none yet, as the program is
    // held at the open of its source.
    EXPECT_EQ(during.size(), 3u);
    EXPECT_EQ(CopiesInTheMaking(target_), 0u);
    EXPECT_EQ(result.signal, SIGTERM);
    // The names of a batch are written when it is settled, so B.DAT and C.DAT do not appear
    // although their copies were made.
    EXPECT_EQ(result.out, "B:A.DAT\n");
    EXPECT_EQ(TreeListing(target_), std::vector<std::string>{"A.DAT=a"});
    EXPECT_EQ(Names(source_.path()),
              (std::vector<std::string>{"B.DAT", "C.DAT", "D.DAT", "E.DAT"}));
    EXPECT_EQ(ReadFile(source_ / "B.DAT"), "b");
    EXPECT_EQ(ReadFile(source_ / "D.DAT"), content);
}

// The disk fills while the batch waits: the files before the failing one are moved and written,
// then its name and its message; it and the files after it stay.
TEST_F(CrossDeviceTest, SettlesTheFilesBeforeACopyThatFailsInABatch) {
    const std::unique_ptr<TmpfsMount> small = TmpfsMount::Create(1024 * 1024);
    if (!small) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    CreateTree(source_.path(), {"A.DAT=a", "B.DAT=b", "C.DAT=c", "E.DAT=e"});
    const std::string content = RandomBytes(600 * 1024, 11);
    WriteFile(source_ / "D.DAT", content);
    const std::unique_ptr<AccessGate> gate =
        AccessGate::Create(source_ / "D.DAT", AccessGate::At::kOpen);
    if (!gate) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"*.DAT", "B:"}, source_.path(), DriveB(small->path()));
    ASSERT_TRUE(gate->WaitForAccess());
    // Counted before the release: afterwards the waiting copies have been renamed to their final
    // names.
    const std::size_t waiting = CopiesInTheMaking(small->path());
    // 716,800 bytes of filler leave too little of the 1 MiB for the 614,400 bytes of D.DAT, while
    // the waiting one-byte copies are already written.
    WriteFile(small->path() / "FILLER", std::string(700 * 1024, 'f'));
    gate->Release();
    const MoverResult result = run.Finish();

    EXPECT_EQ(waiting, 2u);
    // The output reads as if the files had been moved one by one: the waiting names come before
    // the one that failed, and E.DAT is not reached.
    EXPECT_EQ(result.out, "B:A.DAT\nB:B.DAT\nB:C.DAT\nB:D.DAT\nAccess denied\n");
    EXPECT_EQ(result.err, "mover: B:D.DAT: No space left on device\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(Names(small->path()),
              (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT", "FILLER"}));
    EXPECT_EQ(ReadFile(small->path() / "C.DAT"), "c");
    // D.DAT and E.DAT, whose contents are checked next; the count rules out any other leftover.
    EXPECT_EQ(TreeListing(source_.path()).size(), 2u);
    EXPECT_EQ(ReadFile(source_ / "D.DAT"), content);
    EXPECT_EQ(ReadFile(source_ / "E.DAT"), "e");
}

// Destinations on both file systems in one run: the batch for the other one is settled before a
// file renamed on this one is written, so the names come in the order of the files.
TEST_F(CrossDeviceTest, SettlesABatchBeforeARenameOnTheSameFileSystem) {
    CreateTree(source_.path(), {"N/", "M1.DAT=m1", "M2.DAT=m2", "N1.DAT=n1"});
    // The link M leads to the other file system while N is a plain directory on this one, so a
    // single pattern reaches both without a drive letter.
    fs::create_directory_symlink(target_, source_ / "M");

    // The "?" takes the first letter of each file name, so M1.DAT goes to M/M1.DAT and N1.DAT to
    // N/N1.DAT.
    const MoverResult result = RunMover({"*.DAT", "?\\*.*"}, source_.path());

    EXPECT_EQ(result.out, "M/M1.DAT\nM/M2.DAT\nN/N1.DAT\n");
    EXPECT_EQ(result.exitStatus, 18);
    EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"M1.DAT=m1", "M2.DAT=m2"}));
    EXPECT_EQ(Names(source_.path()), (std::vector<std::string>{"M", "N/", "N/N1.DAT"}));
}

// A source that cannot be deleted once the batch is in place: its complete copy stays, and
// the copies after it are taken back, so that those files are where they were.
TEST_F(CrossDeviceTest, TakesBackTheRestOfABatchAfterASourceThatCannotBeDeleted) {
    CreateTree(source_.path(), {"A.DAT=a", "B.DAT=b", "C.DAT=c", "D.DAT=d"});
    // An immutable file can still be read and copied, but its deletion is refused even to root. So
    // the failure comes after C.DAT's copy is in place.
    const FileFlagMark marked(source_ / "C.DAT", FileFlagMark::Flag::kImmutable);
    if (!marked.marked()) {
        GTEST_SKIP() << "marking a file immutable needs root and a file system that keeps it";
    }
    const MoverResult result = RunMover({"*.DAT", "B:"}, source_.path(), DriveB(target_));

    EXPECT_EQ(result.out, "B:A.DAT\nB:B.DAT\nB:C.DAT\nDelete error\n");
    EXPECT_EQ(result.err, "mover: C.DAT: Operation not permitted\n");
    EXPECT_EQ(result.exitStatus, 3);
    // C.DAT is on both sides: its source could not go, and its copy is complete. The copy of
    // D.DAT, which came after it, is gone from the target.
    EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"A.DAT=a", "B.DAT=b", "C.DAT=c"}));
    EXPECT_EQ(TreeListing(source_.path()), (std::vector<std::string>{"C.DAT=c", "D.DAT=d"}));
}

// Two files of one batch bound for one name: the first takes it (replacing, with /D, what was
// there before the run), the second finds it taken when its turn comes.
TEST_F(CrossDeviceTest, OneBatchNeverReplacesACopyItPlaced) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> before;
    };
    // "?.TXT" keeps one letter of the name: A.TXT stays A.TXT, while BX.TXT and BY.TXT both become
    // B.TXT. In the second case "/D" covers the old B.TXT but not the one BX.TXT has just become.
    const Case cases[] = {{{"*.TXT", "B:?.TXT"}, {}}, {{"*.TXT", "B:?.TXT", "/D"}, {"B.TXT=old"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        CreateTree(source_.path(), {"A.TXT=a", "BX.TXT=bx", "BY.TXT=by"});
        CreateTree(target_, c.before);
        const MoverResult result = RunMover(c.args, source_.path(), DriveB(target_));

        EXPECT_EQ(result.out, "B:A.TXT\nB:B.TXT\nB:B.TXT\nFile already exists\n");
        EXPECT_EQ(result.exitStatus, 18);
        EXPECT_EQ(TreeListing(target_), (std::vector<std::string>{"A.TXT=a", "B.TXT=bx"}));
        EXPECT_EQ(TreeListing(source_.path()), std::vector<std::string>{"BY.TXT=by"});
        // Clears both sides for the next case, whose listings must show just its own files.
        fs::remove(target_ / "A.TXT");
        fs::remove(target_ / "B.TXT");
        fs::remove(source_ / "BY.TXT");
    }
}

}  // namespace
}  // namespace mover::testing
