/*
 * Checks report printing from the command line down to the bytes, mainly against small companies
 * written into a LedgerHarness directory. The usual course is to write the files, take a snapshot,
 * run a command line through Batch, then compare status, output, error text and the directory. The
 * main menu's own printing serves as the reference for the report bytes. Two tests start the built
 * program through the shell, and one calls PrintReport directly to see what a CapturedOutput hands
 * on.
 */
#include "ledger/batch/print_report.h"

#include <gtest/gtest.h>

#include "ledger/batch/batch_company.h"
#include "ledger/batch/batch_test_support.h"
#include "ledger/batch/report_output.h"
#include "ledger/data/period_close.h"
#include "ledger/data/transaction_record.h"
#include "ledger/testing/ledger_harness.h"
#include "tests/support/tmux_server.h"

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

// Balances are in cents and sum to 0: 70000 + 5000 - 60000 - 20000 + 5000. Keep that when changing
// a row, since a chart out of balance is refused and the tests that expect a report would fail.
const std::string kAcmeChart =
    " 10 , 30 , 1 ,ASSETS, 0 \r\n"
    " 100 , 1 , 0 ,Cash, 70000 \r\n"
    " 150 , 1 , 0 ,Receivables, 5000 \r\n"
    " 290 , 30 , 4 ,LIABILITIES & EQUITY, 0 \r\n"
    " 300 , 1 , 0 ,Capital,-60000 \r\n"
    " 390 , 3 , 11 ,INCOME, 0 \r\n"
    " 400 , 1 , 10 ,Sales,-20000 \r\n"
    " 490 , 3 , 13 ,EXPENSES, 0 \r\n"
    " 500 , 1 , 10 ,Rent, 5000 \r\n";

// The records of S1 and of 1001 each cancel out, 12500 against -12500 and 5000 against -5000, and
// ADJ is a single record of 0, so the period as a whole is in balance. One detail holds a comma
// and one amount is zero, to put both through the listing.
std::string AcmeRecords() {
    const TransactionRecord records[] = {
        {"100", "CR", "120226", "S1", "Cash sale", "12500"},
        {"400", "CR", "120226", "S1", "Cash sale", "-12500"},
        {"500", "CK", "121526", "1001", "December rent, paid", "5000"},
        {"100", "CK", "121526", "1001", "December rent, paid", "-5000"},
        {"150", "JE", "123126", "ADJ", "Nothing owed", "0"},
    };
    std::string bytes;
    for (const TransactionRecord& record : records) {
        bytes += record.ToBytes();
    }
    return bytes;
}

void WriteDemo(const LedgerHarness& h) {
    for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
        h.WriteFile(name, ExampleFile(name));
    }
}

// A complete company that prints without error; tests that need a failure damage one of these
// files afterwards.
void WriteAcme(const LedgerHarness& h) {
    h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
    h.WriteFile("ACME.GL3", AcmeRecords());
}

// Pairs a report's name on the command line with the key that picks it in the main menu.
struct MenuReport {
    const char* name;
    const char* choice;
};

const MenuReport kReports[] = {
    {"listing", "3"},
    {"balance-sheet", "6"},
    {"income-statement", "7"},
    {"general-ledger", "8"},
};

// The report as the main menu prints it: company, period date, the choice, Program Exit.
std::string PrintedFromTheMenu(LedgerHarness& h, const std::string& company,
                               const std::string& choice) {
    h.device.Type(" " + company + "\r123126\r").Pass(1).Type(choice).Pass(1).Type("0");
    LedgerOutcome outcome = h.RunProgram();
    // The session has to end through the typed Program Exit; had the keys run out first, the
    // printed text could be incomplete and no fit reference.
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);
    return h.printed;
}

// Each report of each company, printed without the screen and from the menu: the same bytes,
// and nothing of the company changed by the first.
TEST(PrintReport, PrintsTheBytesTheMenuPrintsAndChangesNothing) {
    for (const char* company : {"DEMO", "ACME"}) {
        for (const MenuReport& report : kReports) {
            SCOPED_TRACE(std::string(company) + " " + report.name);
            LedgerHarness h;
            std::string(company) == "DEMO" ? WriteDemo(h) : WriteAcme(h);
            // Both runs share one directory, so the batch run and its checks come before the menu
            // session, which is not held to leaving the files alone.
            auto before = Snapshot(h.directory());
            // Two snapshots cannot show a file that was created and removed again in between, so
            // the directory is watched during the run as well.
            DirectoryWatch watch(h.directory());
            // An empty list of changes proves nothing unless the watch is working, so the test
            // stops here if it is not.
            ASSERT_TRUE(watch.Watching());
            BatchResult batch = Batch({"--print", report.name, company, "123126", "--output", "-"});
            EXPECT_EQ(batch.status, 0);
            EXPECT_EQ(batch.err, "");
            EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
            EXPECT_EQ(Snapshot(h.directory()), before);
            // Two empty outputs would compare equal below.
            EXPECT_FALSE(batch.out.empty());
            EXPECT_EQ(batch.out, PrintedFromTheMenu(h, company, report.choice));
        }
    }
}

// Without a transactions file the statements print the balances alone, and none is left behind;
// an empty one stays as it is.
TEST(PrintReport, LeavesNoTransactionsFileBehindAndKeepsAnEmptyOne) {
    // The first round has no ACME.GL3 at all, the second one of zero length.
    for (bool empty : {false, true}) {
        LedgerHarness h;
        h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
        h.WriteFile("ACME.GL2", kAcmeChart);
        if (empty) {
            h.WriteFile("ACME.GL3", "");
        }
        auto before = Snapshot(h.directory());
        DirectoryWatch watch(h.directory());
        for (const char* report : {"balance-sheet", "income-statement", "general-ledger"}) {
            // The company is given in lower case here, and its upper-case files must still be
            // found.
            BatchResult batch = Batch({"--print", report, "acme", "123126", "--output", "-"});
            EXPECT_EQ(batch.status, 0) << batch.err;
            EXPECT_NE(batch.out.find("Acme Small Co."), std::string::npos);
        }
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
        EXPECT_EQ(Snapshot(h.directory()), before);
        // The file exists afterwards exactly when this round wrote it.
        EXPECT_EQ(h.Exists("ACME.GL3"), empty);
    }
}

// One way to spoil a sound company: damage runs after WriteAcme and before the command line in
// arguments.
struct Failure {
    const char* what;
    std::function<void(const LedgerHarness&)> damage;
    std::vector<std::string> arguments;
    const char* names;  // the file the message names
};

// What the screen refuses is one line on standard error naming the company and the file, a
// status other than 0, no report and no file changed.
TEST(PrintReport, EveryFailureIsOneLineNamingCompanyAndFile) {
    const std::vector<std::string> sheet = {"--print", "balance-sheet", "ACME",
                                            "123126",  "--output",      "-"};
    // The first two cases differ in that ACME.GL1 is emptied in one and removed in the other. The
    // damaged chart has a balance of 0, so it is not refused for being out of balance; the chart
    // after it has an ordinary row whose 1234 nothing offsets. The last case leaves the files
    // alone and has the printer command exit with 3.
    const Failure failures[] = {
        {"missing control file", [](const LedgerHarness& h) { h.WriteFile("ACME.GL1", ""); }, sheet,
         "ACME.GL1"},
        {"no control file",
         [](const LedgerHarness& h) { std::filesystem::remove(h.directory() / "ACME.GL1"); }, sheet,
         "ACME.GL1"},
        {"missing chart",
         [](const LedgerHarness& h) { std::filesystem::remove(h.directory() / "ACME.GL2"); }, sheet,
         "ACME.GL2"},
        {"damaged chart",
         [](const LedgerHarness& h) { h.WriteFile("ACME.GL2", " 100 , 1 , 99999 ,Cash, 0 \r\n"); },
         sheet, "ACME.GL2"},
        {"out of balance",
         [](const LedgerHarness& h) { h.WriteFile("ACME.GL2", " 100 , 1 , 0 ,Cash, 1234 \r\n"); },
         sheet, "ACME.GL2"},
        {"empty listing",
         [](const LedgerHarness& h) { h.WriteFile("ACME.GL3", ""); },
         {"--print", "listing", "ACME", "123126", "--output", "-"},
         "ACME.GL3"},
        {"printer that fails",
         [](const LedgerHarness&) {},
         {"--print", "balance-sheet", "ACME", "123126", "--output", "|cat >/dev/null; exit 3"},
         "printer"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        LedgerHarness h;
        WriteAcme(h);
        failure.damage(h);
        auto before = Snapshot(h.directory());
        BatchResult batch = Batch(failure.arguments);
        EXPECT_NE(batch.status, 0);
        EXPECT_EQ(batch.out, "");
        // The first line break must be the last character, which makes the message a single line.
        // Empty text would pass here, as both sides are then npos, but not the prefix check that
        // follows.
        EXPECT_EQ(batch.err.find('\n'), batch.err.size() - 1) << batch.err;
        EXPECT_EQ(batch.err.rfind("ledger: ACME: ", 0), 0u) << batch.err;
        EXPECT_NE(batch.err.find(failure.names), std::string::npos) << batch.err;
        EXPECT_EQ(Snapshot(h.directory()), before);
    }
}

// A session holds the company exclusively: a reader is turned away, and is let in once the
// session has ended. Readers do not keep each other out.
TEST(PrintReport, ACompanyInASessionIsRefused) {
    LedgerHarness h;
    WriteAcme(h);
    // The harness's own books play the session: loading the company this way leaves its lock held
    // until the Release below.
    LoadCompany(h.ledger.books, "ACME");
    BatchResult refused = Batch({"--print", "general-ledger", "ACME", "123126", "--output", "-"});
    EXPECT_EQ(refused.status, kBatchFailed);
    EXPECT_EQ(refused.err, "ledger: ACME: ACME.GL1: the company is in use by a session\n");
    EXPECT_EQ(refused.out, "");

    h.ledger.books.lock.Release();
    // This reader stays open while the batch run prints, which shows that two readers can hold the
    // company together.
    CompanyBooks otherReader;
    LoadCompanyForReading(otherReader, "ACME");
    BatchResult printed = Batch({"--print", "general-ledger", "ACME", "123126", "--output", "-"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_NE(printed.out.find("General Ledger"), std::string::npos);
}

// An End of Period that committed (records archived) but did not put its chart in place: the
// report shows the posted balances, as the next session will, and leaves the finishing to it.
TEST(PrintReport, AnUnfinishedPeriodCloseIsReadAsItWillStand) {
    LedgerHarness h;
    WriteAcme(h);
    // The posted chart is itself in balance, 90000 against -90000, and has no Sales row, while
    // ACME.GL2 still holds the old chart with one. That difference tells which of the two was
    // read.
    h.WriteFile("ACME.GL2.posted",
                " 100 , 1 , 0 ,Cash, 90000 \r\n 300 , 1 , 0 ,Capital,-90000 \r\n");
    // Moving the records to the archive name stands for the committed step; no ACME.GL3 is left.
    std::filesystem::rename(h.directory() / "ACME.GL3", h.directory() / "~ACME.GL3");
    auto before = Snapshot(h.directory());
    BatchResult batch = Batch({"--print", "general-ledger", "ACME", "123126", "--output", "-"});
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_NE(batch.out.find("100  Cash"), std::string::npos);
    // 90000 cents from the posted chart; the old chart has Cash at 70000, which would be 700.00.
    EXPECT_NE(batch.out.find("900.00"), std::string::npos);
    EXPECT_EQ(batch.out.find("Sales"), std::string::npos);
    EXPECT_EQ(Snapshot(h.directory()), before);
}

TEST(PrintReport, PdfWritesTheReportAsPagesAndChangesNoCompanyFile) {
    LedgerHarness h;
    WriteAcme(h);
    auto before = Snapshot(h.directory());
    BatchResult batch = Batch(
        {"--print", "balance-sheet", "ACME", "123126", "--pdf", "out.pdf", "--paper", "letter"});
    ASSERT_EQ(batch.status, 0) << batch.err;
    std::filesystem::path pdf = h.directory() / "out.pdf";
    std::string text = testing_support::RunCommand({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_NE(text.find("Cash"), std::string::npos) << text;
    // Letter paper on its side: 11 by 8.5 inches at 72 points to the inch is 792 by 612.
    EXPECT_NE(testing_support::RunCommand({"pdfinfo", pdf.string()}).find("792 x 612 pts"),
              std::string::npos);
    // The PDF is the one new file expected, so it is taken away before the directory is compared
    // with the earlier snapshot.
    std::filesystem::remove(pdf);
    EXPECT_EQ(Snapshot(h.directory()), before);
}

// The seam a PDF writer plugs into: it is handed the whole report once it has printed, exactly
// the printer's bytes, and nothing when the report fails.
TEST(PrintReport, ACapturedOutputIsHandedTheWholeReportOnlyWhenItSucceeds) {
    LedgerHarness h;
    WriteAcme(h);
    // The PDF path only satisfies the command line: PrintReport writes to the output it is given
    // and does not look at the path.
    BatchRequest request =
        ParseBatchRequest({"--print", "income-statement", "ACME", "123126", "--pdf", "x.pdf"});
    std::vector<std::string> handed;
    CapturedOutput output([&handed](std::string_view bytes) { handed.emplace_back(bytes); });
    PrintReport(request, output);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0],
              Batch({"--print", "income-statement", "ACME", "123126", "--output", "-"}).out);

    // A lone balance of 1 puts the chart out of balance. PrintReport then throws before it reaches
    // Finish, so the callback is not run and the count stays at the 1 from the first report.
    h.WriteFile("ACME.GL2", " 100 , 1 , 0 ,Cash, 1 \r\n");
    CapturedOutput failing([&handed](std::string_view bytes) { handed.emplace_back(bytes); });
    EXPECT_THROW(PrintReport(request, failing), BatchFailure);
    EXPECT_EQ(handed.size(), 1u);
}

// Runs the built program in the harness directory and returns its standard output. The directory
// and program path are quoted as single words, but environment and arguments go in as shell text,
// so "-u LPT1" reaches env as two words and unsets the variable.
std::string Binary(const LedgerHarness& h, const std::string& environment,
                   const std::string& arguments) {
    // No terminal anywhere: no TERM, standard input from nothing, output into files.
    BatchResult run =
        Shell("cd " + ShellWord(h.directory().string()) + " && env -u TERM " + environment + " " +
              ShellWord(LEDGER_BINARY) + " " + arguments + " </dev/null");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
}

// The program itself: "-" as LPT1 is standard output; unset, the report goes to lpt1.txt.
TEST(PrintReport, TheProgramPrintsToLpt1OrStandardOutput) {
    LedgerHarness h;
    WriteDemo(h);
    // The reference comes from the Batch helper, which holds the program's output to the same
    // bytes.
    std::string expected =
        Batch({"--print", "general-ledger", "DEMO", "123126", "--output", "-"}).out;
    EXPECT_EQ(Binary(h, "LPT1=-", "--print general-ledger DEMO 123126"), expected);
    EXPECT_EQ(Binary(h, "-u LPT1", "--print general-ledger DEMO 123126"), "");
    EXPECT_EQ(h.ReadFile("lpt1.txt"), expected);
    // An explicit --output outranks LPT1, which names a file here, so the report comes back on
    // standard output.
    EXPECT_EQ(Binary(h, "LPT1=lpt1.txt", "--print general-ledger DEMO 123126 --output -"),
              expected);
}

TEST(PrintReport, TheProgramRefusesABadCommandLineWithStatusTwo) {
    LedgerHarness h;
    // The report is called general-ledger; plain "ledger" is no report name and must be refused as
    // a usage error, not as a failed run.
    BatchResult run = Shell(ShellWord(LEDGER_BINARY) + " --print ledger DEMO 123126");
    EXPECT_EQ(run.status, kBatchUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown report 'ledger'"), std::string::npos);
    BatchResult help = Shell(ShellWord(LEDGER_BINARY) + " --help");
    for (const char* option : {"--print REPORT COMPANY MMDDYY", "--export", "--output", "--pdf",
                               "--paper", "listing", "general-ledger", "hledger", "csv"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace ledger::batch
