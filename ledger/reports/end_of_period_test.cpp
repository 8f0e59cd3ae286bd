#include "ledger/reports/end_of_period.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ledger/data/transactions.h"
#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Line;
using testing::RecordsFile;
using testing::SmallCompanyTest;

class EndOfPeriodTest : public SmallCompanyTest {
  protected:
    std::vector<double> Balances() const {
        std::vector<double> balances;
        for (const Account& account : h.ledger.books.chart.accounts) {
            balances.push_back(account.Balance);
        }
        return balances;
    }

    void Close() { h.Run(EndOfPeriod); }
};

const std::vector<Account> kChart = {
    {100, 1, 0, "Cash", 0},     {150, 0, 0, "Suspense", 0},      {190, 1, 3, "HEADING", 0},
    {995, 1, 11, "REVENUE", 0}, {1000, 1, 10, "Sales", -100000}, {3000, 1, 10, "Rent", 100000}};

// Both kinds of detail account are posted, the left-out one too; blank records are passed over.
TEST_F(EndOfPeriodTest, PostsThePeriodAndArchivesTheFile) {
    std::vector<TransactionRecord> records = {TransactionRecord{"", "JE", "121526", "", "", "777"},
                                              Line(100, 25000), Line(1000, -25000), Line(150, 500),
                                              Line(3000, -500)};
    Company(kChart, records);
    Close();
    EXPECT_EQ(Balances(), (std::vector<double>{25000, 500, 0, 0, -125000, 99500}));
    // The posted chart is on disk at once, the one before it kept as the backup.
    EXPECT_EQ(h.ReadFile("SMALL.GL2"), FormatChart(h.ledger.books.chart));
    EXPECT_EQ(h.ReadFile("~SMALL.GL2"), FormatChart(ChartOfAccounts{kChart}));
    EXPECT_FALSE(h.ledger.books.ChartChanged);
    EXPECT_FALSE(h.ledger.books.IndexBuilt);
    EXPECT_FALSE(h.Exists("SMALL.GL3"));
    EXPECT_EQ(h.ReadFile("~SMALL.GL3"), RecordsFile(records));
    EXPECT_EQ(h.Text(11, 34, 14), "Processing ...");
    EXPECT_EQ(h.device.bells(), 0);
    EXPECT_FALSE(h.scriptRanOut);
}

// The income accounts carry the year to date into the next period.
TEST_F(EndOfPeriodTest, IncomeStatementAfterwardsShowsTheYearToDate) {
    Company(kChart, {Line(1000, -25000), Line(100, 25000)});
    Close();
    EXPECT_EQ(LineOf(PrintLines(ReportKind::kIncomeStatement), "Sales").substr(31, 40),
              "           0.00    0.00        1,250.00-");
}

TEST_F(EndOfPeriodTest, ASecondRunFindsNothingAndKeepsTheArchive) {
    Company(kChart, {Line(100, 100), Line(3000, -100)});
    Close();
    std::string archive = h.ReadFile("~SMALL.GL3");
    std::vector<double> posted = Balances();
    std::string message;
    h.device.onPresent = [&](const console::TextScreen& screen) {
        if (screen.RowText(24).find("ERROR!") != std::string::npos) {
            message = screen.RowText(24);
        }
    };
    Close();
    EXPECT_EQ(Balances(), posted);
    EXPECT_EQ(h.ReadFile("~SMALL.GL3"), archive);
    EXPECT_FALSE(h.Exists("SMALL.GL3"));
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_NE(message.find("ERROR! - No transactions on file."), std::string::npos) << message;
}

TEST_F(EndOfPeriodTest, ReplacesTheArchiveOfThePeriodBefore) {
    Company(kChart, {Line(100, 100), Line(3000, -100)});
    h.WriteFile("~SMALL.GL3", "the period before");
    Close();
    EXPECT_EQ(h.ReadFile("~SMALL.GL3"), RecordsFile({Line(100, 100), Line(3000, -100)}));
}

// A record whose account is not a detail account of the chart would be archived unposted.
TEST_F(EndOfPeriodTest, RefusesAPeriodWithARecordItCannotPost) {
    struct Case {
        TransactionRecord bad;
        std::string refusal;
    };
    for (const Case& c :
         {Case{Line(999, 5), "Record 3: account 999 is not a detail account - period not closed."},
          Case{Line(190, 5), "Record 3: account 190 is not a detail account - period not closed."},
          Case{Line(995, 5), "Record 3: account 995 is not a detail account - period not closed."},
          Case{TransactionRecord{"  10", "JE", "121526", "", "", "5"},
               "Record 3: account 10 is not a detail account - period not closed."}}) {
        std::vector<TransactionRecord> records = {Line(100, 5), Line(3000, -10), c.bad,
                                                  Line(1000, 7)};
        Company(kChart, records);
        ASSERT_EQ(BuildTransactionIndex(h.ledger.books), IndexOutcome::kReady);
        EXPECT_EQ(PlanPeriodPosting(h.ledger.books).refusal, c.refusal);

        std::vector<double> before = Balances();
        int bells = h.device.bells();
        Close();
        EXPECT_EQ(Balances(), before);
        EXPECT_EQ(h.ReadFile("SMALL.GL3"), RecordsFile(records));
        EXPECT_FALSE(h.Exists("~SMALL.GL3"));
        EXPECT_EQ(h.device.bells(), bells + 1);
    }
}

// Posted out of balance, the chart would no longer add up to zero and the company could not be
// opened again: nothing is posted, archived or marked changed.
TEST_F(EndOfPeriodTest, RefusesAPeriodOutOfBalance) {
    struct Case {
        std::vector<TransactionRecord> records;
        std::string refusal;
    };
    for (const Case& c : {
             Case{{Line(100, 1000), Line(1000, -2000)},
                  "Transactions out of balance by $ 10.00- - period not closed"},
             Case{{Line(100, 1), Line(1000, 0)},
                  "Transactions out of balance by $ 0.01 - period not closed"},
             Case{{Line(100, 123456789), Line(3000, -2), Line(1000, -123456780)},
                  "Transactions out of balance by $ 0.07 - period not closed"},
             Case{{Line(150, 123456789), Line(3000, 1)},
                  "Transactions out of balance by $ 1,234,567.90 - period not closed"},
             // A blank account is not posted, so its amount does not count.
             Case{{TransactionRecord{"", "JE", "121526", "", "", "5"}, Line(100, 1000)},
                  "Transactions out of balance by $ 10.00 - period not closed"},
         }) {
        Company(kChart, c.records);
        ASSERT_EQ(BuildTransactionIndex(h.ledger.books), IndexOutcome::kReady);
        EXPECT_EQ(PlanPeriodPosting(h.ledger.books).refusal, c.refusal);
        h.ledger.books.CloseAllFiles();

        int bells = h.device.bells();
        Close();
        EXPECT_EQ(Balances(), (std::vector<double>{0, 0, 0, 0, -100000, 100000}));
        EXPECT_EQ(h.ReadFile("SMALL.GL2"), FormatChart(ChartOfAccounts{kChart}));
        EXPECT_EQ(h.ReadFile("SMALL.GL3"), RecordsFile(c.records));
        EXPECT_FALSE(h.Exists("~SMALL.GL3"));
        EXPECT_FALSE(h.Exists("~SMALL.GL2"));
        EXPECT_FALSE(h.ledger.books.ChartChanged);
        EXPECT_EQ(h.device.bells(), bells + 1);
    }
}

// A history folder that cannot take the period refuses the close on the screen, and the
// system's reason is kept for standard error.
TEST_F(EndOfPeriodTest, AHistoryFolderThatCannotBeWrittenRefusesTheClose) {
    std::vector<TransactionRecord> records = {Line(100, 100), Line(3000, -100)};
    Company(kChart, records);
    h.WriteFile("SMALL.HST", "a file in the way");
    std::string message;
    h.device.onPresent = [&](const console::TextScreen& screen) {
        if (screen.RowText(24).find("ERROR!") != std::string::npos) {
            message = screen.RowText(24);
        }
    };
    Close();
    EXPECT_NE(
        message.find("ERROR! - SMALL.HST cannot be written (not a folder) - period not closed."),
        std::string::npos)
        << message;
    EXPECT_EQ(Balances(), (std::vector<double>{0, 0, 0, 0, -100000, 100000}));
    EXPECT_EQ(h.ReadFile("SMALL.GL3"), RecordsFile(records));
    EXPECT_EQ(h.ReadFile("SMALL.GL2"), FormatChart(ChartOfAccounts{kChart}));
    EXPECT_FALSE(h.Exists("~SMALL.GL3"));
    EXPECT_FALSE(h.Exists("SMALL.GL2.posted"));
    EXPECT_EQ(h.ReadFile("SMALL.HST"), "a file in the way");
    ASSERT_EQ(h.ledger.notes.size(), 1u);
    EXPECT_NE(h.ledger.notes[0].find("not a directory"), std::string::npos);
}

// Out of account order, the walk would pass records by: nothing is posted then either.
TEST_F(EndOfPeriodTest, RefusesAChartOutOfAccountOrder) {
    Company({{100, 1, 0, "A", 0},
             {200, 1, 0, "B", 0},
             {300, 1, 0, "C", 0},
             {400, 1, 0, "D", 0},
             {500, 1, 0, "E", 0}},
            {Line(300, 100), Line(400, -100)});
    // The loader refuses such a chart file, so the disorder is made in memory.
    std::vector<Account>& accounts = h.ledger.books.chart.accounts;
    std::rotate(accounts.begin(), accounts.end() - 1, accounts.end());
    ASSERT_EQ(BuildTransactionIndex(h.ledger.books), IndexOutcome::kReady);
    EXPECT_EQ(PlanPeriodPosting(h.ledger.books).refusal,
              "Chart not in account order - period not closed.");
    Close();
    EXPECT_EQ(Balances(), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(h.Exists("SMALL.GL3"));
}

// One reading of an account field everywhere: "0100" is account 100 and "  12" account 12, in
// the income statement as in End of Period.
TEST_F(EndOfPeriodTest, ReadsAccountFieldsAsTheReportsDo) {
    std::vector<TransactionRecord> records = {{"0100", "JE", "121526", "", "", "700"},
                                              {"  12", "JE", "121526", "", "", "-500"},
                                              {" 200", "JE", "121526", "", "", "-200"}};
    Company({{12, 1, 10, "Fees", 0}, {100, 1, 0, "Cash", 0}, {200, 1, 0, "Bank", 0}}, records);
    EXPECT_EQ(LineOf(PrintLines(ReportKind::kIncomeStatement), "Fees").substr(31, 16),
              "           5.00-");
    Close();
    EXPECT_EQ(Balances(), (std::vector<double>{-500, 700, -200}));
    EXPECT_FALSE(h.Exists("SMALL.GL3"));
    EXPECT_EQ(h.ReadFile("~SMALL.GL3"), RecordsFile(records));
}

}  // namespace
}  // namespace ledger
