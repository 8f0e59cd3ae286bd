/*
 * Checks how a company's files are named, loaded, locked and saved, by running the real functions
 * on files in a scratch directory and comparing the bytes, names and file counts left behind. The
 * scratch directory is also the current directory, so a bare name such as ACME and a path under
 * dir.path() reach the same file. Most tests write a control file and a chart, load them into
 * CompanyBooks, change the chart in memory and save it. The books keep the company's lock after a
 * load, so a test that opens the company through other books must release it first. Crash cases
 * run the save in a forked child that is killed at a named point, and the parent then inspects the
 * files.
 */
#include "ledger/data/company.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "ledger/data/chart_file.h"
#include "ledger/data/chart_rescue.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/scratch_directory_test_support.h"
#include "ledger/data/transactions.h"

namespace ledger {
namespace {

using testing::ScratchDirectory;
using testing::SmallFileSystem;

// A backup name puts a tilde before the company name and keeps eight characters in all, so
// ABCDEFGH loses its last letter and gives ~ABCDEFG, while ACME fits whole. A drive prefix stays
// in front of the tilde and is not counted.
TEST(CompanyFiles, NamesFollowTheCompany) {
    CompanyFiles acme = CompanyFiles::For("ACME");
    EXPECT_EQ(acme.ControlFile, "ACME.GL1");
    EXPECT_EQ(acme.ChartFile, "ACME.GL2");
    EXPECT_EQ(acme.TransactionsFile, "ACME.GL3");
    EXPECT_EQ(acme.ChartBackupFile, "~ACME.GL2");
    EXPECT_EQ(acme.TransactionsArchiveFile, "~ACME.GL3");
    CompanyFiles eight = CompanyFiles::For("ABCDEFGH");
    EXPECT_EQ(eight.ChartFile, "ABCDEFGH.GL2");
    EXPECT_EQ(eight.ChartBackupFile, "~ABCDEFG.GL2");
    EXPECT_EQ(eight.TransactionsArchiveFile, "~ABCDEFG.GL3");
    CompanyFiles onDrive = CompanyFiles::For("B:ACME");
    EXPECT_EQ(onDrive.ChartFile, "B:ACME.GL2");
    EXPECT_EQ(onDrive.ChartBackupFile, "B:~ACME.GL2");
}

class CompanyFilesOnDisk : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the books close their files and lock before the
    // directory object goes.
    ScratchDirectory dir;
    CompanyBooks books;
    // The balances 500 and -500 cancel, so a load of this chart returns 0. The spacing and the CR
    // LF ends matter, since tests compare saved files with this text byte for byte.
    const std::string chart = " 1000 , 1 , 0 ,Cash, 500 \r\n 2000 , 1 , 10 ,Sales,-500 \r\n";
};

TEST_F(CompanyFilesOnDisk, LoadsTitleAndChartAndSumsTheBalances) {
    // The double space and the trailing space must survive: the title is the first line as it
    // stands, without trimming, and later lines are not part of it.
    dir.Write("ACME.GL1", "Acme Trading  Ltd. \r\nignored\r\n");
    dir.Write("ACME.GL2", " 1000 , 1 , 0 ,Cash, 700 \r\n");
    EXPECT_EQ(LoadCompany(books, "ACME"), 700);
    EXPECT_EQ(books.CompanyTitle, "Acme Trading  Ltd. ");
    EXPECT_EQ(books.chart.AccountCount(), 1);
    EXPECT_EQ(books.files.TransactionsFile, "ACME.GL3");
}

TEST_F(CompanyFilesOnDisk, FindsFilesWhoseNamesDifferInLetterCase) {
    dir.Write("acme.gl1", "Acme\r\n");
    dir.Write("Acme.Gl2", chart);
    EXPECT_EQ(LoadCompany(books, "ACME"), 0);
    EXPECT_EQ(books.chart.AccountCount(), 2);
}

TEST_F(CompanyFilesOnDisk, TitleIsCutAt255AndEndsAtTheLineEnd) {
    dir.Write("ACME.GL1", std::string(300, 'T') + "\r\n");
    // An empty chart file is accepted and the load goes on, unlike an empty control file, which is
    // an error.
    dir.Write("ACME.GL2", "");
    LoadCompany(books, "ACME");
    EXPECT_EQ(books.CompanyTitle.size(), 255u);
    dir.Write("ACME.GL1", "Unix line\nsecond\n");
    // Loading again through the same books works because their own lock is let go first. A flock
    // lock belongs to the opened descriptor, so a second one would conflict even within this
    // process.
    LoadCompany(books, "ACME");
    EXPECT_EQ(books.CompanyTitle, "Unix line");
}

TEST_F(CompanyFilesOnDisk, MissingFilesAreReportedApart) {
    EXPECT_THROW(LoadCompany(books, "ACME"), ControlFileMissing);
    // Each of these reaches the same error by another way: no such directory, a drive without a
    // setting, and a drive whose directory does not exist. EXPECT_THROW also accepts a derived
    // type, so ControlFileNotRegular would pass here too.
    EXPECT_THROW(LoadCompany(books, "A/B"), ControlFileMissing);
    EXPECT_THROW(LoadCompany(books, "Q:ACME"), ControlFileMissing);  // drive not mapped
    setenv("DRIVE_C", (dir.path() / "gone").c_str(), 1);
    EXPECT_THROW(LoadCompany(books, "C:ACME"), ControlFileMissing);  // its directory is gone
    unsetenv("DRIVE_C");
    // With the control file present the load gets as far as the chart, and the error changes to
    // the chart's own type.
    dir.Write("ACME.GL1", "Acme\r\n");
    EXPECT_THROW(LoadCompany(books, "ACME"), ChartFileMissing);
}

TEST_F(CompanyFilesOnDisk, EmptyControlFileIsUnrecoverable) {
    dir.Write("ACME.GL1", "");
    dir.Write("ACME.GL2", chart);
    try {
        LoadCompany(books, "ACME");
        FAIL();
    } catch (const LedgerError& e) {
        EXPECT_EQ(e.number(), error::kReadPastEnd);
        EXPECT_EQ(std::string(e.what()),
                  "ACME.GL1: the file is empty; its first line is the title");
    }
}

TEST_F(CompanyFilesOnDisk, DriveLettersMapThroughTheSetting) {
    std::filesystem::create_directory(dir.path() / "floppy");
    dir.Write("floppy/ACME.GL1", "On B\r\n");
    dir.Write("floppy/ACME.GL2", chart);
    setenv("DRIVE_B", (dir.path() / "floppy").c_str(), 1);
    LoadCompany(books, "B:ACME");
    // The setting belongs to the whole process and would otherwise reach the tests that run after
    // this one.
    unsetenv("DRIVE_B");
    EXPECT_EQ(books.CompanyTitle, "On B");
}

TEST_F(CompanyFilesOnDisk, SaveChartKeepsThePreviousChartAsTheBackup) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    LoadCompany(books, "ACME");
    // Slot counts from 1: Slot(1) is the Cash line and Slot(2) the Sales line.
    books.chart.Slot(1).Balance = 0;
    books.chart.Slot(2).Balance = 0;
    SaveChart(books);
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
    EXPECT_EQ(dir.Read("ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n 2000 , 1 , 10 ,Sales, 0 \r\n");
    books.chart.accounts.pop_back();
    SaveChart(books);  // the second save replaces the first backup
    EXPECT_EQ(dir.Read("~ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n 2000 , 1 , 10 ,Sales, 0 \r\n");
    EXPECT_EQ(dir.Read("ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n");
    EXPECT_EQ(dir.FileCount(), 4);  // with the lock file
}

TEST_F(CompanyFilesOnDisk, SaveChartThatCannotWriteLeavesTheChartAsItWas) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    LoadCompany(books, "ACME");
    books.chart.accounts.clear();
    // Without write permission on the directory no new file can be made in it, though ACME.GL2
    // itself stays writable. The save must therefore fail at creating the new chart beside the old
    // one. The lock file was already made by the load.
    chmod(dir.path().c_str(), 0555);
    EXPECT_THROW(SaveChart(books), LedgerError);
    // Write permission is restored so that the scratch directory can be emptied afterwards.
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    EXPECT_EQ(dir.FileCount(), 3);  // with the lock file
}

TEST_F(CompanyFilesOnDisk, SaveChartOnAFullDiskLeavesTheChartAsItWas) {
    SmallFileSystem tiny(dir, "tiny", "8k");
    if (!tiny.mounted()) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    dir.Write("tiny/ACME.GL1", "Acme\r\n");
    dir.Write("tiny/ACME.GL2", chart);
    LoadCompany(books, "tiny/ACME");
    // Each added account takes 46 bytes as a chart line, so the 200 of them need 9200 bytes, more
    // than the 8k file system can hold even without the filler.
    for (int n = 3000; n < 3200; ++n) {
        books.chart.accounts.push_back({static_cast<int16_t>(n), 1, 10, std::string(24, 'x'), 0});
    }
    std::string filler(4096, 'f');
    dir.Write("tiny/filler", filler);
    EXPECT_THROW(SaveChart(books), LedgerError);
    EXPECT_EQ(dir.Read("tiny/ACME.GL2"), chart);
    // The four are the control file, the chart, the lock file and the filler.
    EXPECT_EQ(tiny.FileCount(), 4);  // the lock file, but no backup, no partial copy
}

unsigned PermissionsOf(const std::filesystem::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    // The mask drops the file type and keeps the setuid, setgid and sticky bits with the nine
    // permission bits. If stat fails, the zeroed structure gives 0, which matches none of the
    // modes expected here.
    return st.st_mode & 07777;
}

TEST_F(CompanyFilesOnDisk, SavedChartKeepsThePermissionBitsOfTheOneItReplaces) {
    // 0600 is narrower than what a new file usually gets, and 0664 has the group write bit that a
    // common umask of 022 takes away, so neither would come out right by creation defaults alone.
    for (unsigned mode : {0600u, 0640u, 0664u}) {
        dir.Write("ACME.GL1", "Acme\r\n");
        dir.Write("ACME.GL2", chart);
        chmod((dir.path() / "ACME.GL2").c_str(), mode);
        LoadCompany(books, "ACME");
        books.chart.accounts.pop_back();
        SaveChart(books);
        EXPECT_EQ(PermissionsOf(dir.path() / "ACME.GL2"), mode);
        EXPECT_EQ(PermissionsOf(dir.path() / "~ACME.GL2"), mode);
    }
}

// Runs the function in a child process that kills itself at the crash point; its wait status.
int KilledAt(const char* point, const std::function<void()>& function) {
    pid_t pid = fork();
    if (pid == 0) {
        // Set in the child only, so the parent's later saves run to their end.
        setenv("LEDGER_CRASH_AFTER", point, 1);
        // An exception must not leave the child, or it would unwind into the test framework and a
        // second copy of the test run would go on.
        try {
            function();
        } catch (...) {
        }
        // Reached only when the crash point was not hit. The normal exit makes WIFSIGNALED false
        // in the caller, so a misspelt or skipped point fails the test. _exit also runs no
        // destructors, so the child leaves the fixture's directory alone.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Between keeping the backup and putting the new chart in place, the chart is the old one.
TEST_F(CompanyFilesOnDisk, TheChartIsThereWholeWhenASaveIsKilled) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    dir.Write("~ACME.GL2", "an older backup");
    // The load and the change are made in the parent; the child gets the books and the locked
    // descriptor through fork. Its death does not free the lock, because the parent still holds
    // the same open file.
    LoadCompany(books, "ACME");
    books.chart.accounts.pop_back();
    int status = KilledAt("backup-kept", [&] { SaveChart(books); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The chart in memory has one account by now, so finding both accounts in the file shows that
    // the new chart was not yet in place. The backup has already moved on from the older text to
    // this chart.
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
}

// A file system that refuses another hard link (here: the chart has as many as it allows)
// gets a copy of the old chart as the backup.
TEST_F(CompanyFilesOnDisk, WhereTheChartCannotBeLinkedTheBackupIsACopy) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    chmod("ACME.GL2", 0640);
    std::filesystem::create_directory("links");
    int links = 0;
    // Adds names to the chart's inode until the file system refuses one more. The bound keeps the
    // loop finite where there is no limit, and lies above the 65000 links that ext4 allows.
    while (link("ACME.GL2", ("links/" + std::to_string(links)).c_str()) == 0) {
        if (++links > 70000) {
            GTEST_SKIP() << "this file system sets no limit on hard links";
        }
    }
    // Must follow the loop directly, before another call can change errno. A failure for some
    // other reason would not set up the case meant here.
    ASSERT_EQ(errno, EMLINK);
    LoadCompany(books, "ACME");
    books.chart.accounts.pop_back();
    SaveChart(books);
    EXPECT_EQ(dir.Read("ACME.GL2"), " 1000 , 1 , 0 ,Cash, 500 \r\n");
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
    // A hard link would share the mode by nature; a copy has to be given it.
    EXPECT_EQ(PermissionsOf(dir.path() / "~ACME.GL2"), 0640u);
    std::filesystem::remove_all("links");
}

TEST_F(CompanyFilesOnDisk, ASecondSessionIsRefusedBeforeAnythingOfTheCompanyIsRead) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    dir.Write("OTHER.GL1", "Other\r\n");
    dir.Write("OTHER.GL2", chart);
    LoadCompany(books, "ACME");
    // A posted chart with its records archived: a load would put it in place.
    const std::string posted = " 1000 , 1 , 0 ,Cash, 0 \r\n";
    // Written after the first load, which would otherwise have put it in place itself. There is no
    // ACME.GL3, so the close counts as archived and any load that got past the lock would consume
    // this file.
    dir.Write("ACME.GL2.posted", posted);

    CompanyBooks second;
    try {
        LoadCompany(second, "ACME");
        ADD_FAILURE() << "a second session loaded the company";
    } catch (const CompanyInUse& inUse) {
        EXPECT_EQ(std::string(inUse.what()), "ACME is in use by another session");
    }
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    EXPECT_EQ(dir.Read("ACME.GL2.posted"), posted);
    // The refusal comes before the title and chart are read, so the second books are still empty
    // and hold no lock.
    EXPECT_EQ(second.CompanyTitle, "");
    EXPECT_EQ(second.chart.AccountCount(), 0);
    EXPECT_FALSE(second.lock.Held());

    // The lock is per company: the same books that were refused ACME can open OTHER while ACME
    // stays held.
    LoadCompany(second, "OTHER");
    EXPECT_EQ(second.CompanyTitle, "Other");

    books.lock.Release();
    CompanyBooks third;
    LoadCompany(third, "ACME");
    // Once the lock is free, the next session finishes the close: the posted chart becomes the
    // chart and its own file is gone.
    EXPECT_EQ(FormatChart(third.chart), posted);
    EXPECT_FALSE(dir.Exists("ACME.GL2.posted"));
}

TEST_F(CompanyFilesOnDisk, ASessionExcludesEveryoneAndReadersShare) {
    using Mode = CompanyLock::Mode;
    using Outcome = CompanyLock::Outcome;
    struct Case {
        Mode first;
        Mode second;
        Outcome outcome;
    };
    dir.Write("ACME.GL1", "Acme\r\n");
    for (const Case& c : {Case{Mode::kSession, Mode::kSession, Outcome::kInUse},
                          Case{Mode::kSession, Mode::kReader, Outcome::kInUse},
                          Case{Mode::kReader, Mode::kSession, Outcome::kInUse},
                          Case{Mode::kReader, Mode::kReader, Outcome::kHeld}}) {
        // Each Take opens the file anew, so two locks in one process conflict as those of two
        // processes would. Both are released by their destructors at the end of each pass. The
        // control file serves as the lock file here because Take locks whatever regular file it is
        // given.
        CompanyLock first;
        CompanyLock second;
        ASSERT_EQ(first.Take("ACME.GL1", "ACME.GL1", c.first), Outcome::kHeld);
        EXPECT_EQ(second.Take("ACME.GL1", "ACME.GL1", c.second), c.outcome);
    }
}

// A reader shares the company with readers, keeps a session out while it reads, and is kept
// out of a session's company.
TEST_F(CompanyFilesOnDisk, AReaderSharesWithReadersOnly) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    CompanyBooks reader;
    EXPECT_EQ(LoadCompanyForReading(reader, "ACME"), 0);
    EXPECT_TRUE(reader.readOnly);
    CompanyBooks secondReader;
    EXPECT_EQ(LoadCompanyForReading(secondReader, "ACME"), 0);
    EXPECT_THROW(LoadCompany(books, "ACME"), CompanyInUse);
    // Both readers have to let go, since a single shared lock is enough to keep a session out.
    reader.lock.Release();
    secondReader.lock.Release();
    LoadCompany(books, "ACME");
    EXPECT_FALSE(books.readOnly);
    EXPECT_THROW(LoadCompanyForReading(reader, "ACME"), CompanyInUse);
}

// An End of Period that archived the records but did not put its chart in place: a reader reads
// the posted chart and leaves both in place; while the records are still there it reads the
// chart as it was.
TEST_F(CompanyFilesOnDisk, AReaderReadsAnUnfinishedCloseAsItWillStandAndFinishesNothing) {
    const std::string posted = " 1000 , 1 , 0 ,Cash, 900 \r\n 2000 , 1 , 10 ,Sales,-900 \r\n";
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    dir.Write("ACME.GL2.posted", posted);
    // While ACME.GL3 exists the records are not archived, so the posted chart is passed over and
    // Cash reads 500. The rename below is the archiving step; after it the same posted file counts
    // and Cash reads 900.
    dir.Write("ACME.GL3", "1000CR123126X     Sale                    400         \r\n");
    LoadCompanyForReading(books, "ACME");
    EXPECT_EQ(books.chart.Slot(1).Balance, 500);
    std::filesystem::rename(dir.path() / "ACME.GL3", dir.path() / "~ACME.GL3");
    LoadCompanyForReading(books, "ACME");
    EXPECT_EQ(books.chart.Slot(1).Balance, 900);
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    EXPECT_EQ(dir.Read("ACME.GL2.posted"), posted);
}

TEST_F(CompanyFilesOnDisk, ACompanyFileThatIsNotARegularFileIsRefused) {
    struct Case {
        std::string file;
        bool fifo;  // else a directory
        bool asControlFile;
    };
    for (const Case& c : {Case{"ACME.GL1", true, true}, Case{"ACME.GL1", false, true},
                          Case{"ACME.GL2", true, false}, Case{"ACME.GL2", false, false}}) {
        // A fresh directory for each case, which becomes the current one, so the relative names
        // below land in it.
        ScratchDirectory scratch;
        scratch.Write("ACME.GL1", "Acme\r\n");
        scratch.Write("ACME.GL2", chart);
        std::filesystem::remove(scratch.path() / c.file);
        if (c.fifo) {
            // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
            // load without the check would hang rather than fail.
            ASSERT_EQ(mkfifo(c.file.c_str(), 0644), 0);
        } else {
            std::filesystem::create_directory(c.file);
        }
        CompanyBooks fresh;
        if (c.asControlFile) {
            EXPECT_THROW(LoadCompany(fresh, "ACME"), ControlFileNotRegular) << c.file;
        } else {
            try {
                LoadCompany(fresh, "ACME");
                ADD_FAILURE() << c.file << " was read";
            } catch (const NotRegularFile& e) {
                EXPECT_EQ(e.number(), error::kBadFileMode);
                EXPECT_EQ(std::string(e.what()),
                          "ACME.GL2: not a regular file (" +
                              std::string(c.fifo ? "a FIFO" : "a directory") + ")");
            }
        }
        // Refusing the file must not remove or replace it.
        EXPECT_TRUE(scratch.Exists(c.file));
    }
}

}  // namespace
}  // namespace ledger

namespace ledger {
namespace {

// A run killed in the middle of a save leaves its temporaries; the next session removes this
// company's, and nothing else.
TEST_F(CompanyFilesOnDisk, ASessionRemovesTheStaleTemporariesOfItsCompanyOnly) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    // The names to be removed end in a dot and exactly six letters or digits, after the chart, the
    // posted chart, the chart backup or the user's saved chart.
    const std::vector<std::string> stale = {"ACME.GL2.Ab12Cd", "ACME.GL2.posted.xY9zQ1",
                                            "~ACME.GL2.k2J8aa",
                                            "ACME.GL2.saved-" + UserName() + ".QQ77qq"};
    // Near misses, in order: a saved chart without a suffix, a suffix of seven characters, one of
    // five, another company's chart, and a suffix on the transactions file.
    const std::vector<std::string> kept = {"ACME.GL2.saved-" + UserName(), "ACME.GL2.notes1x",
                                           "ACME.GL2.Ab12C", "OTHER.GL2.Ab12Cd", "ACME.GL3.Ab12Cd"};
    for (const std::string& name : stale) {
        dir.Write(name, "partial");
    }
    for (const std::string& name : kept) {
        dir.Write(name, "kept");
    }
    // Both names have a fitting six-character suffix, but one is a directory and the other a
    // symbolic link; only regular files are removed.
    std::filesystem::create_directory(dir.path() / "ACME.GL2.dir123");
    std::filesystem::create_symlink("ACME.GL1", dir.path() / "ACME.GL2.link12");

    CompanyBooks reader;
    LoadCompanyForReading(reader, "ACME");
    // The reader's shared lock would keep the session below out.
    reader.lock.Release();
    for (const std::string& name : stale) {
        EXPECT_TRUE(dir.Exists(name)) << "a reader removed " << name;
    }
    LoadCompany(books, "ACME");
    for (const std::string& name : stale) {
        EXPECT_FALSE(dir.Exists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(dir.Read(name), "kept") << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "ACME.GL2.dir123"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "ACME.GL2.link12"));
}

// The backup is replaced by one rename: at every instant there is one.
TEST_F(CompanyFilesOnDisk, TheBackupIsReplacedWithoutAMomentWithoutOne) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    dir.Write("~ACME.GL2", "the older backup");
    LoadCompany(books, "ACME");
    // At this point the old chart has its extra link under a temporary name, but the rename over
    // the backup has not happened, so the older backup must still be readable.
    int status = KilledAt("backup-linked", [&] { SaveChart(books); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(dir.Read("~ACME.GL2"), "the older backup");
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    // The child is dead, but these books still hold the lock in the parent, and the next ones
    // could not load.
    books.lock.Release();
    CompanyBooks next;
    LoadCompany(next, "ACME");
    SaveChart(next);
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
    EXPECT_EQ(dir.FileCount(), 4);  // control, chart, backup and lock: the link's name is gone
}

}  // namespace
}  // namespace ledger

namespace ledger {
namespace {

// Another user's link planted under a name the program chooses never leads a write into the
// file it points at: the transactions file is refused, and the chart's backup and saved copy
// replace the link itself.
TEST_F(CompanyFilesOnDisk, APlantedLinkNeverRedirectsAWrite) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    dir.Write("precious.txt", "precious");
    // An absolute path, so that each link points at the same file wherever it is resolved from.
    const std::string victim = (dir.path() / "precious.txt").string();
    for (const std::string& link :
         std::vector<std::string>{"ACME.GL3", "~ACME.GL2", "ACME.GL2.saved-" + UserName()}) {
        std::filesystem::create_symlink(victim, dir.path() / link);
    }
    LoadCompany(books, "ACME");
    try {
        // The refusal may come from opening the file or from the first write; either is accepted,
        // as long as it names the symbolic link.
        OpenTransactions(books);
        WriteTransaction(books, 1, {"1000", "CR", "010126", "", "Sale", "5"});
        ADD_FAILURE() << "a record went through the link";
    } catch (const LedgerError& refused) {
        EXPECT_EQ(refused.number(), error::kBadFileMode);
        EXPECT_NE(std::string(refused.what()).find("a symbolic link"), std::string::npos)
            << refused.what();
    }
    books.CloseAllFiles();
    // The new name makes the chart in memory differ from the file, so the backup check below can
    // tell the old chart from the new one.
    books.chart.Slot(1).AccountName = "Bank";
    books.ChartChanged = true;
    SaveChart(books);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "~ACME.GL2"));
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
    // A file cannot be renamed over a directory, so putting the chart back fails and the rescue
    // has to use the saved copy, whose name is the third link.
    std::filesystem::remove(dir.path() / "ACME.GL2");
    std::filesystem::create_directory(dir.path() / "ACME.GL2");  // the chart cannot go back
    books.ChartChanged = true;
    RescueChangedChart(books, true);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / ("ACME.GL2.saved-" + UserName())));
    // Checked last, after the record, the backup and the saved copy have each had their chance to
    // write through a link.
    EXPECT_EQ(dir.Read("precious.txt"), "precious");
}

}  // namespace
}  // namespace ledger
