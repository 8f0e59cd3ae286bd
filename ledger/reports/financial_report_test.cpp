#include <gtest/gtest.h>

#include <algorithm>

#include "console/keys.h"
#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Line;
using testing::PrintedLines;
using testing::SmallCompanyTest;

class FinancialReportTest : public SmallCompanyTest {};

const std::string kLedgerHeading =
    "Small Co\r\nGeneral Ledger\r\nPeriod Ended Thu, Dec 31, 2026\r\n" + std::string(80, '-') +
    "\r\n";

// The page break follows the 56th body line at once, even when nothing more is printed.
TEST_F(FinancialReportTest, ExactlyFiftySixBodyLinesEndWithTwoFormFeeds) {
    std::vector<Account> accounts;
    for (int n = 1; n <= 18; ++n) {
        accounts.push_back({static_cast<int16_t>(100 + n), 1, 0, "Account", 0});
    }
    Company(accounts);
    std::string printed = Print(ReportKind::kGeneralLedger);
    std::string closing = std::string(75, ' ') + "0.00 \r\n";
    ASSERT_GT(printed.size(), kLedgerHeading.size() + closing.size());
    EXPECT_EQ(printed.substr(printed.size() - closing.size() - kLedgerHeading.size() - 6),
              closing + "\f\r\n" + kLedgerHeading + "\f\r\n");
    EXPECT_EQ(PrintedLines(printed).size(), 4u + 56u + 1u + 4u + 1u);
}

// A missing file and an empty one print the same: the balances alone, and no file is left.
TEST_F(FinancialReportTest, WithoutTransactionsTheBalancesAlonePrint) {
    std::vector<Account> accounts = {
        {100, 1, 0, "Cash", 1500}, {995, 1, 11, "REVENUE", 0}, {1000, 1, 10, "Sales", -1500}};
    for (ReportKind kind :
         {ReportKind::kBalanceSheet, ReportKind::kIncomeStatement, ReportKind::kGeneralLedger}) {
        Company(accounts);
        std::string fromMissingFile = Print(kind);
        EXPECT_FALSE(h.Exists("SMALL.GL3"));
        EXPECT_TRUE(h.ledger.books.NoTransactions);
        h.WriteFile("SMALL.GL3", "");
        EXPECT_EQ(Print(kind), fromMissingFile);
        EXPECT_FALSE(h.Exists("SMALL.GL3"));
    }
    std::vector<std::string> sheet = PrintedLines(Print(ReportKind::kBalanceSheet));
    EXPECT_EQ(LineOf(sheet, "Cash").substr(46), "          15.00 ");
    std::vector<std::string> statement = PrintedLines(Print(ReportKind::kIncomeStatement));
    EXPECT_EQ(LineOf(statement, "Sales").substr(31),
              "           0.00    0.00           15.00- 100.00 ");
    std::vector<std::string> ledger = PrintedLines(Print(ReportKind::kGeneralLedger));
    EXPECT_EQ(LineOf(ledger, "Total Sales").substr(48), "           0.00           15.00-");
}

// Lines entered after a report found no file belong to the period all the same.
TEST_F(FinancialReportTest, TheFileDecidesNotAnEarlierEmptyLook) {
    Company({{100, 1, 0, "Cash", 0}, {995, 1, 11, "REVENUE", 0}}, {Line(100, 4200)});
    h.ledger.books.NoTransactions = true;
    EXPECT_EQ(LineOf(PrintLines(ReportKind::kBalanceSheet), "Cash").substr(46), "          42.00 ");
    EXPECT_FALSE(h.ledger.books.NoTransactions);
}

// A left-out account (type 0, position 0) and an income account numbered among the balance
// sheet's accounts keep their own transactions and hide nobody else's.
TEST_F(FinancialReportTest, NoAccountHidesTheTransactionsOfTheAccountsAfterIt) {
    Company({{50, 0, 0, "Suspense", 0},
             {60, 1, 10, "Interest Earned", 0},
             {100, 1, 0, "Cash", 1000},
             {200, 1, 0, "Bank", 2000},
             {995, 1, 11, "REVENUE", 0},
             {1000, 1, 10, "Sales", -3000}},
            {Line(50, 999), Line(60, -700), Line(100, 300), Line(200, 400), Line(1000, -999)});
    std::vector<std::string> sheet = PrintLines(ReportKind::kBalanceSheet);
    EXPECT_EQ(LineOf(sheet, "Suspense"), "(no line Suspense)");
    EXPECT_EQ(LineOf(sheet, "Cash").substr(46), "          13.00 ");
    EXPECT_EQ(LineOf(sheet, "Bank").substr(46), "          24.00 ");
    EXPECT_EQ(LineOf(sheet, "Net ").substr(46), "          37.00-");

    std::vector<std::string> statement = PrintLines(ReportKind::kIncomeStatement);
    EXPECT_EQ(LineOf(statement, "Sales").substr(31, 16), "           9.99-");
    EXPECT_EQ(LineOf(statement, "Interest").substr(31, 16), "           7.00-");

    std::vector<std::string> ledger = PrintLines(ReportKind::kGeneralLedger);
    EXPECT_EQ(LineOf(ledger, "50 "), "(no line 50 )");
    EXPECT_EQ(LineOf(ledger, "Total Cash").substr(48, 16), "           3.00 ");
    EXPECT_EQ(LineOf(ledger, "Total Bank").substr(48, 16), "           4.00 ");
    EXPECT_EQ(ledger[ledger.size() - 2].substr(64), "           9.99-");
}

// Esc is looked for after each account: a key that is not Esc is taken and dropped, and the
// report stops after the account during which Esc came, without its closing lines.
TEST_F(FinancialReportTest, EscStopsAfterTheCurrentAccount) {
    std::vector<Account> accounts = {{100, 1, 0, "Cash", 500},
                                     {200, 1, 0, "Bank", -500},
                                     {995, 1, 11, "REVENUE", 0},
                                     {1000, 1, 10, "Sales", 0}};
    Company(accounts);
    h.device.Type("x").Press(console::Key::Char(console::kEsc));
    std::vector<std::string> sheet = PrintLines(ReportKind::kBalanceSheet);
    ASSERT_EQ(sheet.size(), 7u);
    EXPECT_EQ(sheet[4].substr(0, 6), "  Cash");
    EXPECT_EQ(sheet[5].substr(0, 6), "  Bank");
    EXPECT_EQ(sheet[6], "\f");

    h.device.Type("a").Press(console::Key::Char(console::kEsc));
    std::vector<std::string> ledger = PrintLines(ReportKind::kGeneralLedger);
    ASSERT_EQ(ledger.size(), 4u + 6u + 1u);
    EXPECT_EQ(ledger[10], "\f");

    h.device.Type("xy").Press(console::Key::Char(console::kEsc));
    std::vector<std::string> statement = PrintLines(ReportKind::kIncomeStatement);
    EXPECT_EQ(statement, (std::vector<std::string>{statement[0], statement[1], statement[2], "",
                                                   "REVENUE", "\f"}));
}

// Esc pressed while the printer is busy with the first block of a long general ledger stops it
// after the account being printed when the key came, not later.
TEST_F(FinancialReportTest, EscPressedDuringALongReportStopsItAfterTheCurrentAccount) {
    std::vector<TransactionRecord> records;
    for (int account : {100, 200, 300}) {
        records.insert(records.end(), 1500, Line(account, 1));
    }
    Company({{100, 1, 0, "Cash", 0}, {200, 1, 0, "Bank", 0}, {300, 1, 0, "Stock", 0}}, records);
    h.device.Pass(1).Press(console::Key::Char(console::kEsc));
    bool pressed = false;
    h.onPrinted = [&] {
        if (!pressed) {
            pressed = true;
            h.device.SleepUntil(h.device.Now() + 2000);  // the key comes while the printer works
        }
    };
    std::vector<std::string> lines = PrintLines(ReportKind::kGeneralLedger);
    EXPECT_FALSE(h.scriptRanOut) << "the key was taken";
    ASSERT_TRUE(pressed);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "\f");
    EXPECT_EQ(lines[lines.size() - 2], "") << "the account's own closing blank line";
    EXPECT_EQ(lines[lines.size() - 3].substr(0, 17), "     Total Cash  ");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("200 "); }),
              0);
}

// A printer command is started and waited for once per report.
TEST_F(FinancialReportTest, EachReportIsOneJobOfThePrinter) {
    Company({{100, 1, 0, "Cash", 0}, {995, 1, 11, "REVENUE", 0}, {1000, 1, 10, "Sales", 0}},
            {Line(100, 1), Line(1000, -1)});
    const ReportKind kinds[] = {ReportKind::kBalanceSheet, ReportKind::kIncomeStatement,
                                ReportKind::kGeneralLedger};
    std::string all;
    for (ReportKind kind : kinds) {
        all += Print(kind);
    }
    ASSERT_EQ(h.printJobs.size(), 3u);
    std::string jobs;
    for (const testing::PrintJob& job : h.printJobs) {
        EXPECT_TRUE(job.begun && job.ended);
        EXPECT_NE(job.bytes.substr(0, job.bytes.find('\r')).find("Small Co"), std::string::npos);
        EXPECT_TRUE(job.bytes.ends_with("\f\r\n"));
        jobs += job.bytes;
    }
    EXPECT_EQ(jobs, all);
}

struct FailingSink : console::PrinterSink {
    void Send(std::string_view) override { throw console::PrinterError(25, "device fault"); }
};

TEST_F(FinancialReportTest, APrinterFailureReachesTheErrorHandler) {
    Company({{100, 1, 0, "Cash", 0}}, {Line(100, 1)});
    console::Printer failing(std::make_unique<FailingSink>());
    Ledger other(h.con, failing);
    h.ledger.books.lock.Release();  // one session on the company at a time
    LoadCompany(other.books, "SMALL");
    EXPECT_THROW(RunFinancialReport(other, ReportKind::kBalanceSheet), console::PrinterError);
}

}  // namespace
}  // namespace ledger
