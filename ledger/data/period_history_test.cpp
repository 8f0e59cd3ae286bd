/*
 * These tests run whole period closes in a scratch directory and compare the files left on disk
 * with what the history should hold. The fixture sets up a small company, Close runs one period
 * through CommitPeriodClose, and State takes a snapshot that shows whether a refused close changed
 * any file. Crashes are imitated by laying out the files they would leave and then calling
 * FinishInterruptedPeriodClose. Cases for full or read-only disks mount small file systems and are
 * passed over where mounting is not possible.
 */
#include "ledger/data/period_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "ledger/data/chart_file.h"
#include "ledger/data/period_close.h"
#include "ledger/data/scratch_directory_test_support.h"
#include "ledger/data/transaction_record.h"

namespace ledger {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::SmallFileSystem;
using Files = std::map<std::string, std::string>;

// The two charts differ only in their balances, so a test can tell from the content whether a file
// holds the chart before or after posting.
const std::string kOpenChart = " 100 , 1 , 0 ,Cash, 0 \r\n 400 , 1 , 10 ,Sales, 0 \r\n";
const std::string kPostedChart = " 100 , 1 , 0 ,Cash, 700 \r\n 400 , 1 , 10 ,Sales,-700 \r\n";

// Each pair is a positive amount and its negative, so the records balance, their number is 2 *
// pairs and their debits come to pairs * amount.
std::string Records(int pairs, int amount = 700) {
    std::string bytes;
    for (int k = 0; k < pairs; ++k) {
        bytes += TransactionRecord{"100", "CR", "121526", "X", "Sale", std::to_string(amount)}
                     .ToBytes() +
                 TransactionRecord{"400", "CR", "121526", "X", "Sale", std::to_string(-amount)}
                     .ToBytes();
    }
    return bytes;
}

class PeriodHistory : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.Write("ACME.GL1", "Acme\r\n");
        dir.Write("ACME.GL2", kOpenChart);
        books.files = CompanyFiles::For("ACME");
        books.chart = ParseChart(kOpenChart, "ACME.GL2");
    }
    // The records are written afresh before each close. books.chart is left as it is, so a test
    // that wants a later close to start from the posted chart has to set it.
    void Close(const std::string& records, const std::string& periodEnd = "123126") {
        dir.Write("ACME.GL3", records);
        CommitPeriodClose(books, ParseChart(kPostedChart, "ACME.GL2"), periodEnd);
    }
    // Every file under the directory, by its path from there, with its content.
    Files State() const {
        Files files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), dir.path()).string()] =
                    dir.Read(fs::relative(entry.path(), dir.path()).string());
            }
        }
        return files;
    }

    ScratchDirectory dir;
    CompanyBooks books;
};

TEST_F(PeriodHistory, EachCloseKeepsTheControlFileTheChartBeforeAndTheRecords) {
    Close(Records(1));
    EXPECT_EQ(dir.Read("ACME.HST/20261231.GL1"), "Acme\r\n");
    EXPECT_EQ(dir.Read("ACME.HST/20261231.GL2"), kOpenChart);
    EXPECT_EQ(dir.Read("ACME.HST/20261231.GL3"), Records(1));
    EXPECT_EQ(testing::CountFiles(dir.path() / "ACME.HST"), 3);

    // A second close of the same date, and a third, never overwrite what is kept.
    books.chart = ParseChart(kPostedChart, "ACME.GL2");
    Close(Records(2, 5));
    Close(Records(3, 6));
    // Numbering starts again for each date, so this close gets the bare name 20270131.
    Close(Records(1, 9), "013127");
    EXPECT_EQ(dir.Read("ACME.HST/20261231.GL3"), Records(1));
    EXPECT_EQ(dir.Read("ACME.HST/20261231-2.GL2"), FormatChart(books.chart));
    EXPECT_EQ(dir.Read("ACME.HST/20261231-2.GL3"), Records(2, 5));
    EXPECT_EQ(dir.Read("ACME.HST/20261231-3.GL3"), Records(3, 6));
    EXPECT_EQ(dir.Read("ACME.HST/20270131.GL3"), Records(1, 9));
    // Four closes of three files each, with no pending or temporary file left over.
    EXPECT_EQ(testing::CountFiles(dir.path() / "ACME.HST"), 12);
}

// The history is the company's like its other files: the chart's access and group (a group
// that this user may give; root may give any), search added to the folder where it reads.
TEST_F(PeriodHistory, TheFolderAndItsFilesTakeTheChartsAccessAndGroup) {
    gid_t group = getuid() == 0 ? 4242 : getgid();
    // An owner of -1 leaves the owner unchanged and sets only the group.
    ASSERT_EQ(chown("ACME.GL2", static_cast<uid_t>(-1), group), 0);
    chmod("ACME.GL2", 0640);
    Close(Records(1));
    struct stat st {};
    stat("ACME.HST", &st);
    // Read for owner and group in 0640 adds search for the same two, and the owner's full access
    // makes it 0750.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(st.st_gid, group);
    // These two are copies of the control and records files, so a match shows that the access
    // comes from the chart and not from the file copied.
    for (const char* name : {"ACME.HST/20261231.GL1", "ACME.HST/20261231.GL3"}) {
        stat(name, &st);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
        EXPECT_EQ(st.st_gid, group) << name;
    }
}

TEST_F(PeriodHistory, ListsTheClosedPeriodsInOrderWithRecordsAndDebits) {
    // Ten closes are needed to reach "-10", the first number that text order would put in the
    // wrong place.
    for (int n = 1; n <= 10; ++n) {
        Close(Records(n, 100 * n));
    }
    // This period is closed last but has the earliest date, so it must be listed first.
    Close(Records(1), "063026");
    std::vector<ClosedPeriod> periods = ClosedPeriods(books.files, false);
    ASSERT_EQ(periods.size(), 11u);
    EXPECT_EQ(periods[0].entry, "20260630");
    EXPECT_EQ(periods[1].entry, "20261231");
    EXPECT_EQ(periods[2].entry, "20261231-2");
    EXPECT_EQ(periods[10].entry, "20261231-10");
    // The tenth close has 10 pairs of 1000, which makes 20 records and 10000 in debits.
    EXPECT_EQ(periods[10].records, 20);
    EXPECT_EQ(periods[10].debits, 10 * 1000);
    EXPECT_EQ(periods[2].files.TransactionsFile, "ACME.HST/20261231-2.GL3");
    EXPECT_EQ(periods[2].files.ChartFile, "ACME.HST/20261231-2.GL2");
    EXPECT_EQ(periods[2].files.ControlFile, "ACME.HST/20261231-2.GL1");
}

// What a close left under pending names at a crash: kept once the records are archived, thrown
// away (with a half-written copy) while they are still there or before the posted chart.
TEST_F(PeriodHistory, PendingFilesAreKeptOrThrownAwayAsTheCloseStands) {
    struct Case {
        bool posted;
        bool recordsArchived;
        bool kept;
    };
    for (const Case& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        fs::remove_all(dir.path() / "ACME.HST");
        fs::create_directory(dir.path() / "ACME.HST");
        // A period already kept under the bare date, which both outcomes must leave untouched; the
        // interrupted close is therefore number 2.
        dir.Write("ACME.HST/20261231.GL3", "kept before");
        dir.Write("ACME.HST/20261231-2.GL1.pending", "Acme\r\n");
        dir.Write("ACME.HST/20261231-2.GL2.pending", kOpenChart);
        // The records copy stopped before it got its pending name. It must go in every case, even
        // when the other two files are kept.
        dir.Write("ACME.HST/20261231-2.GL3.pending.Ab12Cd", "half");
        dir.Write("ACME.HST/notes.txt", "the user's");
        // Each round starts without the records, archive and posted chart of the one before, since
        // which of them exist is what decides the outcome.
        fs::remove(dir.path() / "ACME.GL3");
        fs::remove(dir.path() / "~ACME.GL3");
        fs::remove(dir.path() / "ACME.GL2.posted");
        dir.Write(c.recordsArchived ? "~ACME.GL3" : "ACME.GL3", Records(1));
        if (c.posted) {
            dir.Write("ACME.GL2.posted", kPostedChart);
        }
        // The listing must already give the outcome that finishing the close will bring, while the
        // second call ignores pending files whatever the state.
        EXPECT_EQ(ClosedPeriods(books.files, true).size(), c.kept ? 2u : 1u);
        EXPECT_EQ(ClosedPeriods(books.files, false).size(), 1u);
        FinishInterruptedPeriodClose(books.files);
        Files expected = {{"ACME.HST/20261231.GL3", "kept before"},
                          {"ACME.HST/notes.txt", "the user's"}};
        if (c.kept) {
            expected["ACME.HST/20261231-2.GL1"] = "Acme\r\n";
            expected["ACME.HST/20261231-2.GL2"] = kOpenChart;
        }
        Files history;
        for (const auto& [name, bytes] : State()) {
            if (name.starts_with("ACME.HST/")) {
                history[name] = bytes;
            }
        }
        EXPECT_EQ(history, expected) << c.posted << c.recordsArchived;
        EXPECT_EQ(dir.Read("ACME.GL2"), c.kept ? kPostedChart : kOpenChart);
        // The kept case has replaced the chart with the posted one, so the open chart is put back
        // for the next round.
        dir.Write("ACME.GL2", kOpenChart);
    }
}

// The history cannot take the period: End of Period changes nothing at all.
TEST_F(PeriodHistory, AFolderThatCannotBeWrittenRefusesTheClose) {
    struct Case {
        std::string name;
        std::string message;
    };
    for (const Case& c :
         {Case{"file", "ACME.HST cannot be written (not a folder) - period not closed."},
          Case{"read-only", "ACME.HST cannot be written (write-protected) - period not closed."},
          Case{"full", "ACME.HST cannot be written (disk full) - period not closed."}}) {
        std::unique_ptr<SmallFileSystem> mounted;
        if (c.name == "file") {
            dir.Write("ACME.HST", "a file in the way");
        } else {
            // The 200 records written below take 11200 bytes, more than the 8192 of this file
            // system, so the "full" case runs out of space while keeping them.
            mounted = std::make_unique<SmallFileSystem>(dir, "ACME.HST", "8k");
            if (!mounted->mounted()) {
                // Takes away what is left at the mount point, so that the next round starts
                // without it.
                fs::remove(dir.path() / "ACME.HST");
                continue;  // needs root to mount a small file system
            }
            if (c.name == "read-only") {
                ASSERT_TRUE(mounted->MakeReadOnly());
            }
        }
        dir.Write("ACME.GL3", Records(100));
        const Files before = State();
        // The snapshot is taken after the records are written, so any difference can come only
        // from the refused close.
        try {
            CommitPeriodClose(books, ParseChart(kPostedChart, "ACME.GL2"), "123126");
            ADD_FAILURE() << c.name << ": the period was closed";
        } catch (const PeriodNotClosed& refused) {
            EXPECT_EQ(refused.what(), c.message);
            EXPECT_NE(refused.detail.find("ACME.HST"), std::string::npos) << refused.detail;
        }
        EXPECT_EQ(State(), before) << c.name;
        // The file system has to be unmounted before its folder can be removed.
        mounted.reset();
        fs::remove_all(dir.path() / "ACME.HST");
    }
}

// The history is written, but the posted chart finds the disk full: the close is refused, and
// the history keeps nothing of it.
TEST_F(PeriodHistory, APostedChartThatCannotBeWrittenLeavesNoHistoryBehind) {
    SmallFileSystem tiny(dir, "tiny", "16k");
    if (!tiny.mounted()) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    // The history gets a file system of its own inside the small one, so it still has room when
    // the disk with the chart is full. Being declared later, it is also unmounted first.
    SmallFileSystem history(dir, "tiny/ACME.HST", "64k");
    ASSERT_TRUE(history.mounted());
    books.files = CompanyFiles::For("tiny/ACME");
    dir.Write("tiny/ACME.GL1", "Acme\r\n");
    dir.Write("tiny/ACME.GL2", kOpenChart);
    dir.Write("tiny/ACME.GL3", Records(20));
    // 64 files of 4096 bytes ask for 256 KiB of a 16 KiB disk. The writes that no longer fit fail
    // quietly in the stream, which leaves the disk full.
    for (int n = 0; n < 64; ++n) {
        std::ofstream filler(dir.path() / "tiny" / ("filler" + std::to_string(n)),
                             std::ios::binary);
        filler << std::string(4096, 'f');
    }
    const Files before = State();
    try {
        CommitPeriodClose(books, ParseChart(kPostedChart, "ACME.GL2"), "123126");
        ADD_FAILURE() << "the period was closed";
    } catch (const PeriodNotClosed& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "tiny/ACME.GL2 cannot be written (disk full) - period not closed.");
    }
    EXPECT_EQ(State(), before);
    // The history files had been written by then, so an empty folder shows that they were
    // discarded again.
    EXPECT_EQ(history.FileCount(), 0);
}

TEST(HistoryNames, EntriesAndDates) {
    EXPECT_EQ(HistoryDate("123126"), "20261231");
    // Year 85 falls in the 1900s and year 26 in the 2000s.
    EXPECT_EQ(HistoryDate("063085"), "19850630");
    for (const char* good : {"20261231", "20261231-2", "20261231-10"}) {
        EXPECT_TRUE(IsHistoryEntryName(good)) << good;
    }
    // The last name is exactly 14 characters, the longest length allowed, so it is the digit check
    // that refuses it.
    for (const char* bad : {"", "2026123", "20261231-", "20261231-0", "20261231-x", "2026123a",
                            "../../etc", "20261231-2.GL2"}) {
        EXPECT_FALSE(IsHistoryEntryName(bad)) << bad;
    }
}

}  // namespace
}  // namespace ledger
