/*
 * Compares the balance sheet and income statement with the balances that hledger, an independent
 * program, works out from the same data. One set of random entries is written twice, as the
 * transactions file and as an hledger journal. Both reports are then printed, and the amounts are
 * cut from fixed columns and compared in cents, account by account. Without hledger on the path
 * the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "ledger/reports/crosscheck/hledger.h"
#include "ledger/reports/crosscheck/random_period.h"
#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using crosscheck::HledgerBalances;
using testing::ExampleFile;
using testing::LedgerHarness;
using testing::Padded;
using testing::PrintedLines;
using testing::RecordsFile;

// A fixed count and seed, so that a failure can be repeated with the same input.
constexpr int kRecords = 1800;
constexpr uint32_t kSeed = 19851225;

// "  12,345.67-" as cents.
long long PrintedCents(std::string amount) {
    // The sign is read before the filter below removes it along with the comma and the point:
    // "12,345.67-" becomes 1234567 and then -1234567. Text without digits gives 0.
    bool credit = amount.find('-') != std::string::npos;
    std::erase_if(amount, [](char c) { return c < '0' || c > '9'; });
    long long cents = std::atoll(amount.c_str());
    return credit ? -cents : cents;
}

// The printed line that starts with the label, or an empty text.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        if (line.rfind(label, 0) == 0) {
            return line;
        }
    }
    return "";
}

long long BalanceOf(const std::map<int, long long>& balances, int account) {
    auto found = balances.find(account);
    // An account that hledger does not list counts as zero.
    return found == balances.end() ? 0 : found->second;
}

// Many random balanced entries on the demo chart: every detail account's amounts on the
// statements equal hledger's balances of the same opening balances and period.
TEST(HledgerCrossCheckTest, StatementsAgreeWithHledger) {
    std::optional<std::string> hledger = crosscheck::FindOnPath("hledger");
    if (!hledger) {
        GTEST_SKIP() << "hledger is not installed";
    }
    LedgerHarness h;
    h.WriteFile("DEMO.GL1", ExampleFile("DEMO.GL1"));
    h.WriteFile("DEMO.GL2", ExampleFile("DEMO.GL2"));
    h.OpenCompany("DEMO");
    const ChartOfAccounts& chart = h.ledger.books.chart;
    // The entries are drawn from the chart, so the company has to be open before its transactions
    // file can be written.
    std::vector<crosscheck::Entry> entries = crosscheck::RandomPeriod(chart, kRecords, kSeed);
    h.WriteFile("DEMO.GL3", RecordsFile(crosscheck::Records(entries)));
    h.WriteFile("demo.journal", crosscheck::HledgerJournal(chart, entries));
    std::string journal = (h.directory() / "demo.journal").string();
    // The totals include the opening balances and are compared with the balance sheet and the year
    // column; the period balances leave them out.
    std::map<int, long long> total = HledgerBalances(*hledger, journal, false);
    std::map<int, long long> period = HledgerBalances(*hledger, journal, true);

    RunFinancialReport(h.ledger, ReportKind::kBalanceSheet);
    std::vector<std::string> sheet = PrintedLines(h.printed);
    // The harness gathers all output in one text, so the balance sheet is cleared to keep its
    // lines out of the statement.
    h.printed.clear();
    RunFinancialReport(h.ledger, ReportKind::kIncomeStatement);
    std::vector<std::string> statement = PrintedLines(h.printed);

    int compared = 0;
    for (const Account& account : chart.accounts) {
        std::string number = std::to_string(account.AccountNumber);
        if (account.AccountType == 0) {
            std::string line =
                LineStarting(sheet, "  " + Padded(account.AccountName, 30) + " " + number);
            // LineStarting returns an empty text when nothing matches, so this also catches an
            // account that was not printed, before substr could throw.
            ASSERT_GE(line.size(), 62u) << number;
            EXPECT_EQ(PrintedCents(line.substr(46, 16)), BalanceOf(total, account.AccountNumber))
                << "balance sheet, account " << number;
            ++compared;
        } else if (account.AccountType == 10) {
            std::string line =
                LineStarting(statement, "  " + Padded(account.AccountName, 24) + " " + number);
            // The label takes 31 columns, the period amount 16 and its percentage 8, so the year
            // amount runs from 55 to 71.
            ASSERT_GE(line.size(), 71u) << number;
            EXPECT_EQ(PrintedCents(line.substr(31, 16)), BalanceOf(period, account.AccountNumber))
                << "income statement period, account " << number;
            EXPECT_EQ(PrintedCents(line.substr(55, 16)), BalanceOf(total, account.AccountNumber))
                << "income statement year, account " << number;
            ++compared;
        }
    }
    // Keeps the test from passing with accounts skipped, or with many comparisons resting on the
    // zero from BalanceOf.
    EXPECT_EQ(compared, 38);
    EXPECT_EQ(period.size(), 38u);
}

}  // namespace
}  // namespace ledger
