// Reports and exports of closed periods from the history, beside what the menu printed before
// each close.

#include <gtest/gtest.h>

#include "ledger/batch/batch_test_support.h"
#include "ledger/data/transaction_record.h"
#include "ledger/testing/ledger_harness.h"
#include "tests/support/tmux_server.h"

namespace ledger::batch {
namespace {

using ledger::testing::ExampleFile;
using ledger::testing::LedgerHarness;
using testing::Batch;
using testing::BatchResult;
using testing::Snapshot;

// In the order the menu prints them; the tests join the four outputs and compare them with one
// menu session, so a changed order breaks the comparison.
const char* const kReports[] = {"listing", "balance-sheet", "income-statement", "general-ledger"};

// Balances are in cents and must add up to zero (70000 and -70000 here), or the chart is refused
// as out of balance. Accounts 100 and 400 are the two that Sale posts to.
const std::string kAcmeChart =
    " 10 , 30 , 1 ,ASSETS, 0 \r\n"
    " 100 , 1 , 0 ,Cash, 70000 \r\n"
    " 300 , 1 , 0 ,Capital,-70000 \r\n"
    " 390 , 3 , 11 ,INCOME, 0 \r\n"
    " 400 , 1 , 10 ,Sales, 0 \r\n";

// A balanced pair of records: `amount` cents to account 100 and the same with a minus sign to 400.
// Sale("2500") is a sale of 25.00. The sign is put in front as text, so the amount must be given
// without one.
std::string Sale(const std::string& amount, const std::string& date = "121526") {
    return TransactionRecord{"100", "CR", date, "S1", "Cash sale", amount}.ToBytes() +
           TransactionRecord{"400", "CR", date, "S1", "Cash sale", "-" + amount}.ToBytes();
}

class ClosedPeriodReports : public ::testing::Test {
  protected:
    // One session: every report from the menu, End of Period, Program Exit; what it printed.
    std::string PrintEveryReportAndClose(const std::string& company) {
        // The harness is used for several sessions in one test, and only this session's output may
        // be returned.
        h.printed.clear();
        h.device.Type(" " + company + "\r123126\r");
        // All keys are queued before the program runs. The first four choices are the reports and
        // 9 closes the period; it has to come last, since the close takes away the records the
        // reports are made from.
        for (const char* choice : {"3", "6", "7", "8", "9"}) {
            h.device.Pass(1).Type(choice);
        }
        h.device.Pass(1).Type("0");
        LedgerOutcome outcome = h.RunProgram();
        EXPECT_FALSE(h.scriptRanOut);
        EXPECT_EQ(outcome.status, 0);
        // The session has ended: its lock goes with it, as with a process of its own.
        h.ledger.books.lock.Release();
        return h.printed;
    }
    // Every report of the closed period without the screen, in the menu's order.
    std::string PrintEveryReportFromTheHistory(const std::string& company,
                                               const std::string& entry) {
        // Compared whole with what a menu session printed, so equality also shows that the close
        // itself adds nothing to the printout.
        std::string printed;
        for (const char* report : kReports) {
            BatchResult batch =
                Batch({"--print", report, company, "123126", "--closed", entry, "--output", "-"});
            EXPECT_EQ(batch.status, 0) << batch.err;
            EXPECT_EQ(batch.err, "");
            printed += batch.out;
        }
        return printed;
    }

    LedgerHarness h;
};

TEST_F(ClosedPeriodReports, AreTheBytesTheMenuPrintedBeforeTheClose) {
    for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
        h.WriteFile(name, ExampleFile(name));
    }
    // Both exports are taken while the period is still open; after the close they are what the
    // history must reproduce.
    std::string csv = Batch({"--export", "csv", "DEMO", "123126"}).out;
    std::string hledger = Batch({"--export", "hledger", "DEMO", "123126"}).out;
    std::string first = PrintEveryReportAndClose("DEMO");
    // The close has removed the records file. Were it still there, the write below would replace
    // an open period instead of starting a second one.
    ASSERT_FALSE(h.Exists("DEMO.GL3"));

    // A second period, closed on the same date, is kept beside the first.
    h.WriteFile("DEMO.GL3", Sale("123456", "122026"));
    std::string second = PrintEveryReportAndClose("DEMO");
    // If both sessions printed the same, the checks below could not tell whether the right entry
    // was read.
    EXPECT_NE(first, second);

    // Taken after both closes, so it covers the reads only: reports and exports from the history
    // must leave the directory as it is.
    auto before = Snapshot(h.directory());
    // The first close of a date is named by the date alone and the next one gets "-2", so the same
    // period date 123126 reaches two different entries.
    EXPECT_EQ(PrintEveryReportFromTheHistory("DEMO", "20261231"), first);
    EXPECT_EQ(PrintEveryReportFromTheHistory("DEMO", "20261231-2"), second);
    EXPECT_EQ(Batch({"--export", "csv", "DEMO", "123126", "--closed", "20261231"}).out, csv);
    EXPECT_EQ(Batch({"--export", "hledger", "DEMO", "123126", "--closed", "20261231"}).out,
              hledger);
    EXPECT_EQ(Snapshot(h.directory()), before);
}

// The report is made once from the open books and once from the history. The extracted text of the
// two files is compared, not their bytes.
TEST_F(ClosedPeriodReports, APdfOfAClosedPeriodHoldsTheReportThatWasPrinted) {
    h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
    h.WriteFile("ACME.GL3", Sale("2500"));
    // This has to run before the close, while ACME.GL3 still holds the period. The PDF names are
    // relative, and the files are read back from the harness directory.
    ASSERT_EQ(Batch({"--print", "general-ledger", "ACME", "123126", "--pdf", "open.pdf"}).status,
              0);
    PrintEveryReportAndClose("ACME");
    BatchResult closed = Batch({"--print", "general-ledger", "ACME", "123126", "--closed",
                                "20261231", "--pdf", "kept.pdf"});
    ASSERT_EQ(closed.status, 0) << closed.err;
    auto text = [&](const char* name) {
        return testing_support::RunCommand(
            {"pdftotext", "-layout", (h.directory() / name).string(), "-"});
    };
    // Guards the comparison below, which two empty texts would also pass.
    EXPECT_NE(text("kept.pdf").find("Cash sale"), std::string::npos);
    EXPECT_EQ(text("kept.pdf"), text("open.pdf"));
}

TEST_F(ClosedPeriodReports, TheHistoryListsEachCloseWithItsRecordsAndDebits) {
    h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
    // A company without closed periods is not an error: a sentence takes the place of the table.
    // The lower-case name shows that --history upper-cases it as well.
    EXPECT_EQ(Batch({"--history", "acme"}).out, "No closed periods in ACME.HST\n");
    // Two sales make four records, and only the debit side is summed: 2500 + 123456789 = 123459289
    // cents, listed as 1,234,592.89.
    h.WriteFile("ACME.GL3", Sale("2500") + Sale("123456789"));
    PrintEveryReportAndClose("ACME");
    // Same period date again, so this close becomes 20261231-2, with one cent of debits.
    h.WriteFile("ACME.GL3", Sale("1"));
    PrintEveryReportAndClose("ACME");
    BatchResult listed = Batch({"--history", "acme"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "closed       records        total debits\n"
              "20261231           4        1,234,592.89\n"
              "20261231-2         2                0.01\n");
}

// A close cut short after it committed: its history files still carry their pending names,
// and a reader sees them as the next start will leave them, changing nothing.
TEST_F(ClosedPeriodReports, ACloseThatTheNextStartFinishesIsReadAsItWillStand) {
    h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
    h.WriteFile("ACME.GL3", Sale("2500"));
    std::string printed = PrintEveryReportAndClose("ACME");
    // Puts the finished close back into its half-done state by giving the three kept files their
    // pending names again.
    for (const char* name : {"20261231.GL1", "20261231.GL2", "20261231.GL3"}) {
        std::filesystem::rename(h.directory() / "ACME.HST" / name,
                                h.directory() / "ACME.HST" / (std::string(name) + ".pending"));
    }
    // ACME.GL2.posted beside a missing ACME.GL3 is the state in which the pending files count as a
    // closed period. Writing ACME.GL3 again at the end of the test is all it takes for them to
    // stop counting.
    h.WriteFile("ACME.GL2.posted", h.ReadFile("ACME.GL2"));
    // Taken after the state is staged, so a reader that finished the close by renaming files would
    // be caught.
    auto before = Snapshot(h.directory());
    EXPECT_EQ(Batch({"--history", "ACME"}).out,
              "closed       records        total debits\n"
              "20261231           2               25.00\n");
    EXPECT_EQ(PrintEveryReportFromTheHistory("ACME", "20261231"), printed);
    EXPECT_EQ(Snapshot(h.directory()), before);

    // Uncommitted (the records are still there), the pending files are nobody's history.
    h.WriteFile("ACME.GL3", Sale("1"));
    EXPECT_EQ(Batch({"--history", "ACME"}).out, "No closed periods in ACME.HST\n");
}

// A closed period that is not there, or whose kept files are damaged, is refused with the file
// (and the line) at fault; nothing is changed.
TEST_F(ClosedPeriodReports, AMissingOrDamagedClosedPeriodIsRefusedNamingTheFile) {
    h.WriteFile("ACME.GL1", "Acme Small Co.\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
    h.WriteFile("ACME.GL3", Sale("2500") + Sale("100"));
    PrintEveryReportAndClose("ACME");
    // An empty `file` leaves the history untouched; a `file` with empty `bytes` is removed,
    // otherwise it is overwritten with `bytes`. `says` has to occur somewhere in the error line.
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
        std::string entry;
        std::string says;
    };
    const Case cases[] = {
        {"no such period", "", "", "20261230",
         "ledger: ACME: ACME.HST: no closed period 20261230 (ledger --history ACME lists them)\n"},
        {"records cut short", "ACME.HST/20261231.GL3", Sale("2500") + Sale("100").substr(0, 80),
         "20261231", "ACME.HST/20261231.GL3: line 4: not a record of 56 bytes ending in CR LF"},
        {"chart damaged", "ACME.HST/20261231.GL2",
         " 100 , 1 , 0 ,Cash, 0 \r\n 50 , 1 , 0 ,X, 0 \r\n", "20261231",
         "ACME.HST/20261231.GL2: line 2"},
        {"chart out of balance", "ACME.HST/20261231.GL2", " 100 , 1 , 0 ,Cash, 5 \r\n", "20261231",
         "ACME.HST/20261231.GL2: the balances add up to $.05"},
        {"chart missing", "ACME.HST/20261231.GL2", "", "20261231", "ACME.HST/20261231.GL2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string kept;
        if (!c.file.empty()) {
            // Kept so that the file can be put back at the end of the loop; each case then starts
            // from an intact history and meets only its own damage.
            kept = h.ReadFile(c.file);
            if (c.bytes.empty()) {
                std::filesystem::remove(h.directory() / c.file);
            } else {
                h.WriteFile(c.file, c.bytes);
            }
        }
        // Taken after the damage is done, so the comparison shows only what the refused run itself
        // changed.
        auto before = Snapshot(h.directory());
        BatchResult batch = Batch(
            {"--print", "general-ledger", "ACME", "123126", "--closed", c.entry, "--output", "-"});
        EXPECT_EQ(batch.status, kBatchFailed);
        // Nothing may reach standard output before the refusal, not even the start of a report.
        EXPECT_EQ(batch.out, "");
        EXPECT_NE(batch.err.find(c.says), std::string::npos) << batch.err;
        EXPECT_EQ(Snapshot(h.directory()), before);
        if (!c.file.empty()) {
            h.WriteFile(c.file, kept);
        }
    }
}

}  // namespace
}  // namespace ledger::batch
