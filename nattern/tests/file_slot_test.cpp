#include "nattern/file_slot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "nattern/nattern_error.h"
#include "nattern/tests/nattern_harness.h"
#include "tests/support/tmpfs_mount.h"

namespace nattern {
namespace {

using testing::NatternHarness;

int CodeOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Failure& failure) {
        return failure.code;
    }
    return 0;
}

TEST(FileSlot, ReadingStopsAtTheFirst1AhByte) {
    NatternHarness h;
    h.WriteFile("S.TXT", std::string("ab\x1a", 3) + "cd");
    FileSlot slot;
    slot.OpenForReading("S.TXT");
    std::string read;
    while (!slot.AtEnd()) {
        std::string_view ahead = slot.ReadAhead(1);
        read += ahead;
        slot.Skip(ahead.size());
    }
    EXPECT_EQ(read, "ab");
}

TEST(FileSlot, WritingGoesOutInWholeRecordsAndEndsWithOne1AhByte) {
    NatternHarness h;
    h.WriteFile("C.TXT", "old contents that the capture replaces");
    FileSlot slot;
    slot.OpenForWriting("C.TXT");
    EXPECT_EQ(h.ReadFile("C.TXT"), "");
    EXPECT_TRUE(slot.Write(std::string(127, 'a')).empty());
    EXPECT_EQ(h.ReadFile("C.TXT"), "");
    EXPECT_TRUE(slot.Write("bc").empty());
    EXPECT_EQ(h.ReadFile("C.TXT"), std::string(127, 'a') + "b");
    slot.Close();
    EXPECT_EQ(h.ReadFile("C.TXT"), std::string(127, 'a') + "bc\x1a");
}

// Bytes that stream in are held until a page of records has filled; a Write, even of nothing,
// and the close write every record that has filled.
TEST(FileSlot, HeldRecordsAreWrittenTogetherOrByTheNextWrite) {
    NatternHarness h;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    FileSlot slot;
    slot.OpenForWriting("C.BIN");
    EXPECT_TRUE(slot.Hold(bytes.substr(0, 4000)).empty());
    EXPECT_EQ(h.ReadFile("C.BIN"), "");
    EXPECT_TRUE(slot.Hold(bytes.substr(4000, 200)).empty());  // 4,200 bytes: 32 records
    EXPECT_EQ(h.ReadFile("C.BIN"), bytes.substr(0, 4096));
    EXPECT_TRUE(slot.Hold(bytes.substr(4200, 200)).empty());
    EXPECT_EQ(h.ReadFile("C.BIN"), bytes.substr(0, 4096));
    EXPECT_TRUE(slot.Write({}).empty());
    EXPECT_EQ(h.ReadFile("C.BIN"), bytes.substr(0, 4352));
    EXPECT_TRUE(slot.Hold(bytes.substr(4400)).empty());
    slot.Close();
    EXPECT_EQ(h.ReadFile("C.BIN"), bytes + "\x1a");
}

TEST(FileSlot, TheSlotRefusesUseAgainstTheWayItWasOpened) {
    NatternHarness h;
    h.WriteFile("S.TXT", "x");
    FileSlot slot;
    EXPECT_EQ(CodeOf([&] { (void)slot.Write("x"); }), 52);
    EXPECT_EQ(CodeOf([&] { slot.AtEnd(); }), 52);
    slot.OpenForReading("S.TXT");
    EXPECT_EQ(CodeOf([&] { (void)slot.Write("x"); }), 54);
    slot.OpenForWriting("W.TXT");
    EXPECT_EQ(CodeOf([&] { slot.AtEnd(); }), 54);
}

TEST(FileSlot, NamesThatAreNoFileToSendOrCapture) {
    NatternHarness h;
    std::filesystem::create_directory(h.directory() / "DIR");
    ASSERT_EQ(mkfifo((h.directory() / "PIPE").c_str(), 0600), 0);
    FileSlot slot;
    EXPECT_EQ(CodeOf([&] { slot.OpenForReading("MISSING"); }), 53);
    EXPECT_EQ(CodeOf([&] { slot.OpenForReading("DIR"); }), 53);
    EXPECT_EQ(CodeOf([&] { slot.OpenForReading("PIPE"); }), 53);  // and does not hang
    EXPECT_EQ(CodeOf([&] { slot.OpenForWriting("DIR"); }), 64);
    // A FIFO with nobody reading it is a device error, never the missing adapter that ends the run.
    EXPECT_EQ(CodeOf([&] { slot.OpenForWriting("PIPE"); }), 57);
    EXPECT_EQ(CodeOf([&] { slot.OpenForWriting("NODIR/C.TXT"); }), 53);
    EXPECT_EQ(slot.mode(), FileSlot::Mode::kEmpty);
}

TEST(FileSlot, AReadOnlyDirectoryRefusesTheCapture) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    NatternHarness h;
    std::filesystem::create_directory(h.directory() / "RO");
    std::filesystem::permissions(h.directory() / "RO", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
    FileSlot slot;
    EXPECT_EQ(CodeOf([&] { slot.OpenForWriting("RO/C.TXT"); }), 70);
}

TEST(FileSlot, ACaptureIsNotWrittenThroughALink) {
    NatternHarness h;
    h.WriteFile("precious.txt", "keep");
    std::filesystem::create_symlink(h.directory() / "precious.txt", h.directory() / "CAP.TXT");
    FileSlot slot;
    EXPECT_EQ(CodeOf([&] { slot.OpenForWriting((h.directory() / "CAP.TXT").string()); }), 64);
    EXPECT_EQ(h.ReadFile("precious.txt"), "keep");
    EXPECT_EQ(slot.mode(), FileSlot::Mode::kEmpty);
}

// A capture onto a full disk: each record that cannot be written is lost and reported, and the
// file keeps only whole records.
TEST(FileSlot, RecordsThatDoNotFitOnTheDiskAreLostAndTheFileStaysWhole) {
    NatternHarness h;
    const testing_support::TmpfsMount small(h.directory() / "small", "8k");
    if (!small.mounted()) {
        GTEST_SKIP() << testing_support::kMountNeedsRoot;
    }
    const std::filesystem::path& mount = small.path();
    FileSlot slot;
    slot.OpenForWriting((mount / "C.TXT").string());
    // Blocks of 255 bytes, as the terminal takes them: most fill one record, some two, and
    // each record lost is its own failure.
    size_t failures = 0;
    size_t twoLostAtOnce = 0;
    for (int i = 0; i < 100; ++i) {
        std::vector<Failure> lost = slot.Write(std::string(255, 'r'));
        for (const Failure& failure : lost) {
            EXPECT_EQ(failure.code, 57);
        }
        failures += lost.size();
        twoLostAtOnce += lost.size() == 2;
    }
    EXPECT_GT(twoLostAtOnce, 0u);
    size_t size = std::filesystem::file_size(mount / "C.TXT");
    EXPECT_EQ(size % 128, 0u);
    EXPECT_EQ(size, (100 * 255 / 128 - failures) * 128);
    CodeOf([&] { slot.Close(); });
}

// Held records onto a full disk: still each one that cannot be written is lost and reported by
// itself, those held at the close too, and the file keeps only whole records.
TEST(FileSlot, HeldRecordsThatDoNotFitOnTheDiskAreEachLostAndReported) {
    NatternHarness h;
    const testing_support::TmpfsMount small(h.directory() / "small", "8k");
    if (!small.mounted()) {
        GTEST_SKIP() << testing_support::kMountNeedsRoot;
    }
    FileSlot slot;
    slot.OpenForWriting((small.path() / "C.TXT").string());
    size_t failures = 0;
    for (int i = 0; i < 100; ++i) {
        for (const Failure& failure : slot.Hold(std::string(255, 'r'))) {
            EXPECT_EQ(failure.code, 57);
            ++failures;
        }
    }
    EXPECT_GT(failures, 0u);
    EXPECT_EQ(CodeOf([&] { slot.Close(); }), 57);
    size_t size = std::filesystem::file_size(small.path() / "C.TXT");
    EXPECT_EQ(size % 128, 0u);
    EXPECT_LT(size, 100u * 255 / 128 * 128 - failures * 128);
}

}  // namespace
}  // namespace nattern
