/*
 * Checks the exports with outside readers: hledger and ledger-cli for the journal, Python's csv
 * module for the CSV. The expected balances are worked out from the chart and the records alone,
 * keyed by journal account name in cents, and each tool's balance report is parsed into the same
 * kind of map. ExpectToolsAgree runs the export, proves that it left the company's directory alone
 * and only then stores the journal there for the tools to read. The tests feed it the demo
 * company, random periods and deliberately odd books.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "ledger/batch/batch_test_support.h"
#include "ledger/batch/hledger_export.h"
#include "ledger/data/chart_file.h"
#include "ledger/reports/crosscheck/random_period.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger::batch {
namespace {

using ledger::testing::ExampleFile;
using ledger::testing::LedgerHarness;
using testing::Batch;
using testing::BatchResult;
using testing::DirectoryWatch;
using testing::Shell;
using testing::ShellWord;
using testing::Snapshot;

// A full path, because this program calls itself ledger too and a search of PATH could find the
// wrong one.
constexpr const char* kLedgerCli = "/usr/bin/ledger";
using Balances = std::map<std::string, long long>;  // cents by journal account name

bool LedgerCliInstalled() {
    BatchResult version = Shell(std::string(kLedgerCli) + " --version");
    // The status alone would not do: another program named ledger may also answer --version, so
    // the tagline is looked for as well.
    return version.status == 0 &&
           version.out.find("the command-line accounting tool") != std::string::npos;
}

bool HledgerInstalled() {
    return Shell("hledger --version").status == 0;
}

long long Cents(std::string amount) {
    // Takes off the currency sign, the thousands separators and the CSV quotes, which strtod would
    // stop at: "$1,234.50" becomes 1234.50 and then 123450. Rounding matters because 0.29 * 100
    // comes out just below 29.
    std::erase_if(amount, [](char c) { return c == '$' || c == ',' || c == '"'; });
    return std::llround(std::strtod(amount.c_str(), nullptr) * 100);
}

// "name|amount" lines, or CSV rows "name","amount", as cents by name; zero balances left out.
Balances ParseBalances(const std::string& text, char separator) {
    Balances balances;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // In CSV the three characters "," between the quoted fields are searched for, so a comma
        // inside an account name does not split it. Lines without a separator and hledger's header
        // row are skipped.
        size_t at = separator == ',' ? line.find("\",\"") : line.find('|');
        if (at == std::string::npos || line.rfind("\"account\"", 0) == 0) {
            continue;
        }
        // `at` is the closing quote of the name, so the name runs from 1 for at - 1 characters.
        // The amount starts two further on, at its own opening quote, which Cents removes.
        std::string name = separator == ',' ? line.substr(1, at - 1) : line.substr(0, at);
        long long cents = Cents(line.substr(at + (separator == ',' ? 2 : 1)));
        if (cents != 0) {
            balances[name] = cents;
        }
    }
    return balances;
}

// --flat gives each account a line with its full name, as the expected map has it, and --no-total
// keeps out a line that belongs to no account.
Balances HledgerBalances(const std::string& journal) {
    BatchResult run =
        Shell("hledger -f " + ShellWord(journal) + " bal --flat --empty --no-total -O csv");
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseBalances(run.out, ',');
}

Balances LedgerCliBalances(const std::string& journal) {
    // --pedantic makes an account or commodity that the journal did not declare an error. The
    // format prints name|amount lines, the form ParseBalances splits at '|'.
    BatchResult run = Shell(std::string(kLedgerCli) + " --pedantic -f " + ShellWord(journal) +
                            " bal --flat --empty --no-total --balance-format "
                            "'%(account)|%(quantity(scrub(display_total)))\\n'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ParseBalances(run.out, '|');
}

// The chart's balances plus the period's records of each account, by journal account name.
Balances ChartPlusPeriod(const ChartOfAccounts& chart,
                         const std::vector<TransactionRecord>& records) {
    std::map<int, std::string> names = JournalAccountNames(chart);
    Balances expected;
    for (const Account& account : chart.accounts) {
        // Added, not assigned, so accounts that share a journal name would be summed as the tools
        // sum them.
        expected[names.at(account.AccountNumber)] += std::llround(account.Balance);
    }
    for (const TransactionRecord& record : records) {
        int number = record.AccountNumber();
        // Account number 0 is a blank record, which posts to no account. A number missing from the
        // chart still counts, under the name the export gives unknown accounts.
        if (number != 0) {
            auto found = names.find(number);
            expected[found == names.end() ? UnknownAccountName(number) : found->second] +=
                std::llround(record.Amount());
        }
    }
    // ParseBalances leaves zero balances out as well; without this the maps would differ on
    // accounts that merely come to nothing.
    std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
    return expected;
}

std::string RecordsBytes(const std::vector<TransactionRecord>& records) {
    std::string bytes;
    for (const TransactionRecord& record : records) {
        bytes += record.ToBytes();
    }
    return bytes;
}

// Exports the company in the harness, checks the journal in both tools and compares their
// balances with the chart plus the period; returns the journal.
std::string ExpectToolsAgree(const LedgerHarness& h, const std::string& company,
                             const Balances& expected) {
    // The snapshot compares the contents before and after, while the watch also catches a file
    // made and removed in between, such as a short-lived lock.
    auto before = Snapshot(h.directory());
    DirectoryWatch watch(h.directory());
    BatchResult exported = Batch({"--export", "hledger", company, "123126"});
    EXPECT_EQ(exported.status, 0) << exported.err;
    // Both checks must come before export.journal is written, since that file goes into the same
    // watched directory.
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    EXPECT_EQ(Snapshot(h.directory()), before);
    std::string journal = (h.directory() / "export.journal").string();
    h.WriteFile("export.journal", exported.out);
    // The plain check reads the journal from standard input and must be silent on standard error
    // too. The strict one also requires accounts and commodities to be declared.
    BatchResult check = Shell("hledger -f - check < " + ShellWord(journal));
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err, "");
    BatchResult strict = Shell("hledger -f - check --strict < " + ShellWord(journal));
    EXPECT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(HledgerBalances(journal), expected);
    EXPECT_EQ(LedgerCliBalances(journal), expected);
    return exported.out;
}

// Holds no harness of its own: each test makes one, so the random test can start every seed in a
// fresh directory.
class HledgerExport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HledgerInstalled() || !LedgerCliInstalled()) {
            // Skipping in SetUp keeps the test body from running, so a machine without the tools
            // reports a skip and not a failure.
            GTEST_SKIP() << "hledger or ledger-cli (" << kLedgerCli << ") is not installed";
        }
    }
};

// The ending balance of each account on the printed general ledger, by journal account name.
Balances PrintedEndingBalances(const ChartOfAccounts& chart, const std::string& printed) {
    std::map<std::string, long long> byName;
    std::stringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // The label "     Total " is 11 characters long, the name fills columns 11 to 47 and the
        // amount columns 64 to 79. A shorter line has no complete amount and is passed over.
        if (line.rfind("     Total ", 0) != 0 || line.size() < 80) {
            continue;
        }
        std::string name = line.substr(11, 48 - 11);
        name.erase(name.find_last_not_of(' ') + 1);
        std::string amount = line.substr(64, 16);
        // The sign is read before everything but digits is dropped. With the decimal point gone
        // the digits are cents: 1,234.50- becomes 123450 and then -123450.
        bool credit = amount.find('-') != std::string::npos;
        std::erase_if(amount, [](char c) { return c < '0' || c > '9'; });
        byName[name] = std::atoll(amount.c_str()) * (credit ? -1 : 1);
    }
    std::map<int, std::string> names = JournalAccountNames(chart);
    Balances balances;
    for (const Account& account : chart.accounts) {
        // The report prints chart names without numbers, so the account is found by name and then
        // given its journal name. Accounts without a total line, or with a zero one, are left out.
        auto found = byName.find(account.AccountName);
        if (found != byName.end() && found->second != 0) {
            balances[names.at(account.AccountNumber)] = found->second;
        }
    }
    return balances;
}

// The demo company: both tools give every account the chart's balance plus its period, which is
// what the general ledger prints as each detail account's ending balance.
TEST_F(HledgerExport, DemoCompanyBalancesAgreeInBothTools) {
    LedgerHarness h;
    for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
        h.WriteFile(name, ExampleFile(name));
    }
    ChartOfAccounts chart = ParseChart(ExampleFile("DEMO.GL2"), "DEMO.GL2");
    std::string bytes = ExampleFile("DEMO.GL3");
    std::vector<TransactionRecord> records;
    // Cuts the file into records of fixed length; the bound leaves out a tail too short to be a
    // record.
    for (size_t at = 0; at + kRecordLength <= bytes.size(); at += kRecordLength) {
        records.push_back(TransactionRecord::FromBytes(bytes.substr(at, kRecordLength)));
    }
    Balances expected = ChartPlusPeriod(chart, records);
    std::string journal = ExpectToolsAgree(h, "DEMO", expected);
    // The demo records balance, so no posting to the balancing account may appear.
    EXPECT_EQ(journal.find("    equity:unbalanced"), std::string::npos);
    EXPECT_NE(journal.find("\n2026-11-30 opening balances\n"), std::string::npos);
    // Each of the five account types is sampled once: the prefix of the name and the type letter
    // must agree.
    EXPECT_NE(journal.find("account assets:100 Cash in Bank\n    ; type: A\n"), std::string::npos);
    EXPECT_NE(journal.find("account liabilities:400 Accounts Payable\n    ; type: L\n"),
              std::string::npos);
    EXPECT_NE(journal.find("account equity:600 Owner's Capital\n    ; type: E\n"),
              std::string::npos);
    EXPECT_NE(journal.find("account revenue:1000 Sales - Hardware\n    ; type: R\n"),
              std::string::npos);
    EXPECT_NE(journal.find("account expenses:3020 Rent\n    ; type: X\n"), std::string::npos);

    std::string printed =
        Batch({"--print", "general-ledger", "DEMO", "123126", "--output", "-"}).out;
    Balances detail = PrintedEndingBalances(chart, printed);
    // An empty map would let the loop below pass without comparing anything.
    EXPECT_FALSE(detail.empty());
    for (const auto& [name, cents] : detail) {
        EXPECT_EQ(expected.at(name), cents) << name;
    }
}

// Random balanced periods on the demo chart: every entry is a balanced transaction of its own,
// and both tools agree with the chart plus the period for every account.
TEST_F(HledgerExport, RandomBalancedPeriodsAgreeInBothTools) {
    ChartOfAccounts chart = ParseChart(ExampleFile("DEMO.GL2"), "DEMO.GL2");
    // Fixed seeds make a failure repeatable, and the trace names the one that failed.
    for (uint32_t seed : {20261201u, 19991231u}) {
        SCOPED_TRACE(seed);
        LedgerHarness h;
        h.WriteFile("DEMO.GL1", ExampleFile("DEMO.GL1"));
        h.WriteFile("DEMO.GL2", ExampleFile("DEMO.GL2"));
        std::vector<TransactionRecord> records =
            crosscheck::Records(crosscheck::RandomPeriod(chart, 400, seed));
        h.WriteFile("DEMO.GL3", RecordsBytes(records));
        std::string journal = ExpectToolsAgree(h, "DEMO", ChartPlusPeriod(chart, records));
        // Every generated entry balances, so a balancing posting here would mean that the export
        // had split an entry or merged records wrongly.
        EXPECT_EQ(journal.find("    equity:unbalanced"), std::string::npos);
    }
}

// The literal is broken after \x81 because "be" are hex digits too and would be read into the
// escape. That byte is the code-page-437 u with an umlaut, which the exports must give as UTF-8 C3
// BC.
const std::string kOddChart =
    " 100 , 1 , 0 ,Cash: on hand; \x81"
    "ber, 1000 \r\n"
    " 300 , 1 , 0 ,Capital   ,-1000 \r\n"
    " 400 , 1 , 10 ,Sales, 0 \r\n";

// The first four records form two balanced pairs, one of them dated February 31. The next two and
// the last have no partner, and the blank one between them must not stop the export from reaching
// the last.
std::vector<TransactionRecord> OddRecords() {
    return {
        {"100", "CR", "120226", "(S1)", "date: 12/31 [1/2] sale", "2500"},
        {"400", "CR", "120226", "(S1)", "Sale; \"quoted\", too", "-2500"},
        {"100", "JE", "023126", "X", "Not a calendar day", "100"},
        {"400", "JE", "023126", "X", "Not a calendar day", "-100"},
        {"100", "CK", "121026", "77", "Left unbalanced", "-750"},
        {"777", "OT", "121126", "", "Not in the chart", "300"},
        {"", "", "", "", "", ""},
        {"400", "AR", "121226", "INV1", "After the blank one", "-40"},
    };
}

// What the books may hold that a journal cannot say plainly: names with colons, semicolons
// and code-page-437 letters, a detail that reads like a tag or a date, a day the calendar
// lacks, an account not in the chart, a blank record and records that do not balance.
TEST_F(HledgerExport, OddRecordsStillReadInBothToolsAndHideNothing) {
    LedgerHarness h;
    h.WriteFile("ODD.GL1", "Odd Books\r\n");
    h.WriteFile("ODD.GL2", kOddChart);
    h.WriteFile("ODD.GL3", RecordsBytes(OddRecords()));
    ChartOfAccounts chart = ParseChart(kOddChart, "ODD.GL2");
    // Worked through in cents: account 100 ends at 1000 + 2500 + 100 - 750 = 2850, 300 at -1000,
    // 400 at -2640 and 777 at 300. Together that is -490, which the 490 on the balancing account
    // brings to zero.
    Balances expected = ChartPlusPeriod(chart, OddRecords());
    // -750, 300 and -40 are each alone; equity:unbalanced takes what makes them balance.
    expected[kUnbalancedAccount] = 750 - 300 + 40;
    std::string journal = ExpectToolsAgree(h, "ODD", expected);
    // A colon separates account levels in both tools and a semicolon can start a comment, so the
    // name carries a full stop and a comma in their place.
    EXPECT_NE(journal.find("account assets:100 Cash. on hand, \xC3\xBC"
                           "ber\n"),
              std::string::npos);
    // A date the journal cannot express is kept as text, so the reader can still see what was
    // stored.
    EXPECT_NE(journal.find("stored date 023126"), std::string::npos);
    // The earliest real date among the records is 2026-12-02 and the opening entry stands one day
    // before it; the impossible 023126 does not pull it back to February.
    EXPECT_NE(journal.find("\n2026-12-01 opening balances\n"), std::string::npos);
}

// The CSV read back by Python's csv module in strict mode: a header and one row per record.
TEST(CsvExport, ReadsBackInAStrictReader) {
    if (Shell("python3 -c 'import csv'").status != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    LedgerHarness h;
    h.WriteFile("ODD.GL1", "Odd Books\r\n");
    h.WriteFile("ODD.GL2", kOddChart);
    h.WriteFile("ODD.GL3", RecordsBytes(OddRecords()));
    BatchResult exported = Batch({"--export", "csv", "odd", "123126"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    h.WriteFile("odd.csv", exported.out);
    // newline="" hands the CR LF line ends to the csv module untouched, and strict=True makes
    // malformed quoting an error instead of a guess.
    BatchResult read = Shell(
        "python3 -c 'import csv,sys\n"
        "with open(sys.argv[1], newline=\"\") as f:\n"
        "    for row in csv.reader(f, strict=True):\n"
        "        print(\"|\".join(row))' " +
        ShellWord((h.directory() / "odd.csv").string()));
    ASSERT_EQ(read.status, 0) << read.err;
    // Row 7 is the blank record: it keeps its key, shows account 0 and puts its zero in the debit
    // column. Row 6 has no name because 777 is not in the chart, and rows 3 and 4 keep the stored
    // date.
    EXPECT_EQ(read.out,
              "key|account number|account name|journal|date|cross reference|detail|debit|credit\n"
              "1|100|Cash: on hand; \xC3\xBC"
              "ber|CR|2026-12-02|(S1)|date: 12/31 [1/2] sale|25.00|\n"
              "2|400|Sales|CR|2026-12-02|(S1)|Sale; \"quoted\", too||25.00\n"
              "3|100|Cash: on hand; \xC3\xBC"
              "ber|JE|023126|X|Not a calendar day|1.00|\n"
              "4|400|Sales|JE|023126|X|Not a calendar day||1.00\n"
              "5|100|Cash: on hand; \xC3\xBC"
              "ber|CK|2026-12-10|77|Left unbalanced||7.50\n"
              "6|777||OT|2026-12-11||Not in the chart|3.00|\n"
              "7|0||||||0.00|\n"
              "8|400|Sales|AR|2026-12-12|INV1|After the blank one||0.40\n");
    // The reader has already undone the quoting, so the doubled quotes are checked in the raw
    // bytes. The next two checks show that no byte order mark comes first and that a row with an
    // empty credit still ends in its comma and CR LF.
    EXPECT_NE(exported.out.find("\"Sale; \"\"quoted\"\", too\""), std::string::npos);
    EXPECT_EQ(exported.out.substr(0, 5), "key,a");
    EXPECT_NE(exported.out.find(",25.00,\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ledger::batch
