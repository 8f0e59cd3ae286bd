#include "ledger/data/company.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ledger/data/ledger_error.h"
#include "ledger/data/scratch_directory_test_support.h"

namespace ledger {
namespace {

using testing::ScratchDirectory;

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
    ScratchDirectory dir;
    CompanyBooks books;
    const std::string chart = " 1000 , 1 , 0 ,Cash, 500 \r\n 2000 , 1 , 10 ,Sales,-500 \r\n";
};

TEST_F(CompanyFilesOnDisk, LoadsTitleAndChartAndSumsTheBalances) {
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
    dir.Write("ACME.GL2", "");
    LoadCompany(books, "ACME");
    EXPECT_EQ(books.CompanyTitle.size(), 255u);
    dir.Write("ACME.GL1", "Unix line\nsecond\n");
    LoadCompany(books, "ACME");
    EXPECT_EQ(books.CompanyTitle, "Unix line");
}

TEST_F(CompanyFilesOnDisk, MissingFilesAreReportedApart) {
    EXPECT_THROW(LoadCompany(books, "ACME"), ControlFileMissing);
    EXPECT_THROW(LoadCompany(books, "A/B"), ControlFileMissing);
    EXPECT_THROW(LoadCompany(books, "Q:ACME"), ControlFileMissing);  // drive not mapped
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
    unsetenv("DRIVE_B");
    EXPECT_EQ(books.CompanyTitle, "On B");
}

TEST_F(CompanyFilesOnDisk, SaveChartKeepsThePreviousChartAsTheBackup) {
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    LoadCompany(books, "ACME");
    books.chart.Slot(1).Balance = 0;
    books.chart.Slot(2).Balance = 0;
    SaveChart(books);
    EXPECT_EQ(dir.Read("~ACME.GL2"), chart);
    EXPECT_EQ(dir.Read("ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n 2000 , 1 , 10 ,Sales, 0 \r\n");
    books.chart.accounts.pop_back();
    SaveChart(books);  // the second save replaces the first backup
    EXPECT_EQ(dir.Read("~ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n 2000 , 1 , 10 ,Sales, 0 \r\n");
    EXPECT_EQ(dir.Read("ACME.GL2"), " 1000 , 1 , 0 ,Cash, 0 \r\n");
    EXPECT_EQ(dir.FileCount(), 3);
}

TEST_F(CompanyFilesOnDisk, SaveChartThatCannotWriteLeavesTheChartAsItWas) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    dir.Write("ACME.GL1", "Acme\r\n");
    dir.Write("ACME.GL2", chart);
    LoadCompany(books, "ACME");
    books.chart.accounts.clear();
    chmod(dir.path().c_str(), 0555);
    EXPECT_THROW(SaveChart(books), LedgerError);
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.Read("ACME.GL2"), chart);
    EXPECT_EQ(dir.FileCount(), 2);
}

TEST_F(CompanyFilesOnDisk, SaveChartOnAFullDiskLeavesTheChartAsItWas) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    std::filesystem::path mount = dir.path() / "tiny";
    std::filesystem::create_directory(mount);
    if (system(("mount -t tmpfs -o size=8k tmpfs " + mount.string() + " 2>/dev/null").c_str()) !=
        0) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    dir.Write("tiny/ACME.GL1", "Acme\r\n");
    dir.Write("tiny/ACME.GL2", chart);
    LoadCompany(books, "tiny/ACME");
    for (int n = 3000; n < 3200; ++n) {
        books.chart.accounts.push_back({static_cast<int16_t>(n), 1, 10, std::string(24, 'x'), 0});
    }
    std::string filler(4096, 'f');
    dir.Write("tiny/filler", filler);
    EXPECT_THROW(SaveChart(books), LedgerError);
    std::string after = dir.Read("tiny/ACME.GL2");
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(mount)) {
        ++files;
    }
    books.lock.Release();  // the open control file would keep the file system busy
    system(("umount " + mount.string()).c_str());
    EXPECT_EQ(after, chart);
    EXPECT_EQ(files, 3);  // no backup, no partial copy
}

}  // namespace
}  // namespace ledger
