/*
 * Checks the period close against real files in a scratch directory, both by running
 * CommitPeriodClose and by laying out what an interrupted close leaves and calling
 * FinishInterruptedPeriodClose. The fixture writes ACME.GL1 and the chart but no ACME.GL3, so a
 * test decides by writing that file whether the period's records are still there.
 */
#include "ledger/data/period_close.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ledger/data/chart_file.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/scratch_directory_test_support.h"

namespace ledger {
namespace {

using testing::ScratchDirectory;

const std::string kOpenChart = " 100 , 1 , 0 ,Cash, 0 \r\n 400 , 1 , 10 ,Sales, 0 \r\n";
// The open chart with 700 moved in the last field: 0 + 700 for account 100 and 0 - 700 for account
// 400, which still sum to 0. The tests pass it in ready made; the close does not compute it.
const std::string kPostedChart = " 100 , 1 , 0 ,Cash, 700 \r\n 400 , 1 , 10 ,Sales,-700 \r\n";
const std::string kRecords = "100 CR121526      Sale                    700         \r\n";

class PeriodClose : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.Write("ACME.GL1", "Acme\r\n");
        dir.Write("ACME.GL2", kOpenChart);
        books.files = CompanyFiles::For("ACME");
        books.chart = ParseChart(kOpenChart, "ACME.GL2");
    }
    ScratchDirectory dir;
    CompanyBooks books;
};

TEST_F(PeriodClose, PostedChartReplacesTheChartOnceTheRecordsAreArchived) {
    dir.Write("ACME.GL3", kRecords);
    dir.Write("~ACME.GL2", "an older backup");
    // Set so that the check at the end shows the new chart taking over the old one's permission
    // bits.
    chmod("ACME.GL2", 0600);
    CommitPeriodClose(books, ParseChart(kPostedChart, "ACME.GL2"), "123126");
    EXPECT_EQ(dir.Read("ACME.GL2"), kPostedChart);
    EXPECT_EQ(dir.Read("~ACME.GL2"), kOpenChart);
    EXPECT_EQ(dir.Read("~ACME.GL3"), kRecords);
    EXPECT_FALSE(dir.Exists("ACME.GL3"));
    // The period end 123126, read as MMDDYY, gives the history name 20261231.
    EXPECT_EQ(dir.Read("ACME.HST/20261231.GL3"), kRecords);
    // ACME.GL1, the chart, its backup, the archive and the history: no `.posted` or temporary file
    // remains.
    EXPECT_EQ(dir.FileCount(), 5);
    struct stat st {};
    stat("ACME.GL2", &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Once the records are archived the close stands: a posted chart that cannot be put in place
// stays beside the chart for the next start.
TEST_F(PeriodClose, APostedChartThatCannotBePutInPlaceWaitsForTheNextStart) {
    dir.Write("ACME.GL3", kRecords);
    // A file cannot be renamed over a directory, so keeping the backup fails after the archive and
    // before the chart is touched.
    std::filesystem::create_directories(dir.path() / "~ACME.GL2" / "in-the-way");
    EXPECT_THROW(CommitPeriodClose(books, ParseChart(kPostedChart, "ACME.GL2"), "123126"),
                 LedgerError);
    EXPECT_EQ(dir.Read("ACME.GL2"), kOpenChart);
    EXPECT_EQ(dir.Read("~ACME.GL3"), kRecords);
    EXPECT_EQ(dir.Read("ACME.GL2.posted"), kPostedChart);
    std::filesystem::remove_all(dir.path() / "~ACME.GL2");
    FinishInterruptedPeriodClose(books.files);
    EXPECT_EQ(dir.Read("ACME.GL2"), kPostedChart);
    EXPECT_EQ(dir.Read("~ACME.GL2"), kOpenChart);
}

TEST_F(PeriodClose, LeftoverPostedChartIsPutInPlaceWhenTheRecordsAreArchived) {
    // With no ACME.GL3 written, this is the state a crash between the archive and the install
    // leaves.
    dir.Write("ACME.GL2.posted", kPostedChart);
    dir.Write("~ACME.GL3", kRecords);
    FinishInterruptedPeriodClose(books.files);
    EXPECT_EQ(dir.Read("ACME.GL2"), kPostedChart);
    EXPECT_EQ(dir.Read("~ACME.GL2"), kOpenChart);
    EXPECT_FALSE(dir.Exists("ACME.GL2.posted"));
}

TEST_F(PeriodClose, LeftoverPostedChartIsThrownAwayWhileTheRecordsAreThere) {
    dir.Write("ACME.GL2.posted", kPostedChart);
    dir.Write("ACME.GL3", kRecords);
    FinishInterruptedPeriodClose(books.files);
    EXPECT_EQ(dir.Read("ACME.GL2"), kOpenChart);
    EXPECT_EQ(dir.Read("ACME.GL3"), kRecords);
    EXPECT_FALSE(dir.Exists("ACME.GL2.posted"));
    EXPECT_FALSE(dir.Exists("~ACME.GL2"));
}

TEST_F(PeriodClose, NothingLeftOverChangesNothing) {
    dir.Write("ACME.GL3", kRecords);
    FinishInterruptedPeriodClose(books.files);
    EXPECT_EQ(dir.Read("ACME.GL2"), kOpenChart);
    EXPECT_EQ(dir.FileCount(), 3);
}

}  // namespace
}  // namespace ledger
