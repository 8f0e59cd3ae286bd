/*
 * Runs ListTransactions against small sets of records with scripted keys and compares the printed
 * bytes, line ends and form feeds included. Most expectations are built from kHeading and
 * kLineOne, whose sizes also serve as offsets to the second line. The cases cover a full listing,
 * a stop by Esc before and during printing, an empty file, a cut-off last record and a page break.
 */
#include "ledger/journal/transaction_listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ledger/journal/journal_test_support.h"

namespace ledger::testing {
namespace {

std::string Spaces(int count) {
    return std::string(static_cast<size_t>(count), ' ');
}

// Five lines: three of titles, a rule of 132 dashes and a blank one. It is expected again at the
// top of each new page.
const std::string kHeading =
    "Acme Tools\r\nTransaction Listing\r\nPeriod Ended Thu, Dec 31, 2026\r\n" +
    std::string(132, '-') + "\r\n\r\n";

// The line for the first of FourRecords: 57 columns up to the amount, 13 for the amount, 15 blanks
// in place of the negative column, 2 blanks and the name.
const std::string kLineOne =
    "   1  1000  12-01-26  CR S1     Cash sale                       100.00" + Spaces(15) +
    "  Cash in Bank\r\n";

class ListingTest : public AcmeTest {
  protected:
    // The keys are typed before the listing starts, so they are already waiting when it first
    // looks for Esc.
    void List(const std::string& keys = "") {
        h.device.Type(keys);
        h.ledger.menuChoice = 3;
        h.Run(ListTransactions);
    }
};

// One record per case: a positive amount, a negative one with a double blank inside its detail
// text, a wholly blank record, and an account that is not in the chart with a zero amount.
std::vector<std::string> FourRecords() {
    return {RecordBytes("1000", "CR", "120126", "S1", "Cash sale", "10000"),
            RecordBytes("4000", "CK", "120226", "C-17", "PAID  IN FULL", "-12345"),
            RecordBytes("", "", "", "", "", ""),
            RecordBytes("9999", "JE", "010227", "", "Gone", "0")};
}

TEST_F(ListingTest, PrintsEveryRecordInKeyOrderWithTotals) {
    Open(FourRecords());
    List();
    EXPECT_FALSE(h.scriptRanOut);
    // The blank record still prints as account 0, with the dashes of its date and an amount of
    // 0.00. Its 35 blanks are the empty journal, cross-reference and detail fields with their
    // separators: 2 + 2 + 1 + 6 + 1 + 24 + 1 less the 2 already in the literal before them.
    std::string expected =
        kHeading + kLineOne + "   2  4000  12-02-26  CK C-17   PAID  IN FULL" + Spaces(12) +
        Spaces(14) + "       123.45-  Sales\r\n" + "   3     0    -  -    " + Spaces(35) +
        "         0.00" + Spaces(15) + "  \r\n" + "   4  9999  01-02-27  JE        Gone" +
        Spaces(21) + "         0.00" + Spaces(15) + "  \r\n" + Spaces(56) +
        "--------------  -------------\r\n" + Spaces(57) + "       100.00         123.45-\r\n" +
        Spaces(56) + "==============  =============\r\n" + "\x0C\r\n";
    EXPECT_EQ(h.printed, expected);
    EXPECT_FALSE(h.ledger.books.transactions.IsOpen());
    EXPECT_EQ(h.Text(12, 27, 29), "Press  Esc  to stop printing.");
}

TEST_F(ListingTest, ColumnsOfALine) {
    Open(FourRecords());
    List();
    size_t start = kHeading.size();
    std::string positive = h.printed.substr(start, kLineOne.size());
    // The second line is 94 characters long with its line end, so this piece runs into the third;
    // the checks below stay within the first 92.
    std::string negative = h.printed.substr(start + kLineOne.size(), 110);
    // Offsets count from 0 and the columns in the messages from 1, so offset 57 is column 58.
    EXPECT_EQ(positive.substr(57, 13), "       100.00") << "columns 58-70";
    EXPECT_EQ(positive.substr(87, 12), "Cash in Bank") << "from column 88";
    EXPECT_EQ(negative.substr(71, 14), "       123.45-") << "columns 72-85";
    EXPECT_EQ(negative.substr(87, 5), "Sales");
}

TEST_F(ListingTest, EscStopsAfterTheCurrentLineWithOnlyTheFormFeed) {
    Open(FourRecords());
    List(Esc());
    EXPECT_FALSE(h.scriptRanOut);
    // Esc is first looked for after record 1, hence one line, no totals, and the page still
    // ejected.
    EXPECT_EQ(h.printed, kHeading + kLineOne + "\x0C\r\n");
    EXPECT_FALSE(h.ledger.books.transactions.IsOpen());
}

// A printer command is started and waited for once per listing, a stopped one included.
TEST_F(ListingTest, EachListingIsOneJobOfThePrinter) {
    Open(FourRecords());
    List();
    List(Esc());
    ASSERT_EQ(h.printJobs.size(), 2u);
    for (const PrintJob& job : h.printJobs) {
        EXPECT_TRUE(job.begun && job.ended);
        EXPECT_TRUE(job.bytes.starts_with(kHeading));
        EXPECT_TRUE(job.bytes.ends_with("\x0C\r\n"));
    }
    // The two jobs together hold every printed byte, so nothing went to the printer outside a job.
    EXPECT_EQ(h.printJobs[0].bytes + h.printJobs[1].bytes, h.printed);
}

// The user presses Esc while the printer is busy with the first block of a long listing: the
// listing stops after the line being printed when the key came, not a line later, not never.
TEST_F(ListingTest, EscPressedDuringALongListingStopsItAfterTheCurrentLine) {
    constexpr int kRecords = 3000;
    Open(std::vector<std::string>(kRecords,
                                  RecordBytes("1000", "CR", "120126", "S1", "Cash sale", "10000")));
    h.device.Pass(1).Press(console::Key::Char(console::kEsc));
    auto linesPrinted = [this] {
        return static_cast<int>(std::count(h.printed.begin(), h.printed.end(), '\n'));
    };
    int linesWhenPressed = -1;
    h.onPrinted = [&] {
        // Only the first call records the count and lets time pass; -1 marks that it has not
        // happened yet.
        if (linesWhenPressed < 0) {
            linesWhenPressed = linesPrinted();
            h.device.SleepUntil(h.device.Now() + 2000);  // the key comes while the printer works
        }
    };
    h.ledger.menuChoice = 3;
    h.Run(ListTransactions);
    EXPECT_FALSE(h.scriptRanOut) << "the key was taken";
    ASSERT_GT(linesWhenPressed, 0);
    std::string sale = "  Cash sale                       100.00";
    size_t sales = 0;
    // Steps past each match, so every printed sale is counted once; fewer than 3000 shows that the
    // listing was cut short.
    for (size_t at = 0; (at = h.printed.find(sale, at)) != std::string::npos; at += sale.size()) {
        ++sales;
    }
    EXPECT_LT(sales, static_cast<size_t>(kRecords));
    // The form feed is followed by a line end and so counts as a line itself: it is the one line
    // added after the key came.
    EXPECT_EQ(linesPrinted(), linesWhenPressed + 1) << "the current line, then the form feed";
    EXPECT_TRUE(h.printed.ends_with("Cash in Bank\r\n\x0C\r\n"));
    EXPECT_EQ(h.printed.find("--------------  -------------"), std::string::npos);
}

TEST_F(ListingTest, OtherKeysAreTakenAndIgnored) {
    Open({RecordBytes("1000", "CR", "120126", "S1", "Cash sale", "10000")});
    List("xy");
    // With no negative amounts the second total prints as 0.00 and a blank where the minus sign
    // would stand.
    EXPECT_EQ(h.printed, kHeading + kLineOne + Spaces(56) + "--------------  -------------\r\n" +
                             Spaces(57) + "       100.00           0.00 \r\n" + Spaces(56) +
                             "==============  =============\r\n\x0C\r\n");
}

TEST_F(ListingTest, NoTransactionsPrintsNothingAndRemovesTheEmptyFile) {
    // A missing file and one of zero length must end alike: one bell, no print job and no file
    // left. Each pass has its own harness, so the first cannot influence the second.
    for (bool fileExists : {false, true}) {
        LedgerHarness fresh;
        WriteAcme(fresh);
        if (fileExists) {
            fresh.WriteFile("ACME.GL3", "");
        }
        fresh.OpenCompany("ACME");
        fresh.Run(ListTransactions);
        EXPECT_FALSE(fresh.scriptRanOut);
        EXPECT_EQ(fresh.printed, "");
        EXPECT_TRUE(fresh.printJobs.empty()) << "no printer command for a listing not made";
        EXPECT_EQ(fresh.device.bells(), 1);
        EXPECT_FALSE(fresh.Exists("ACME.GL3"));
    }
}

TEST_F(ListingTest, PartialLastRecordPrintsAsIfPaddedWithBlanks) {
    // 30 of 56 bytes: the file still counts two records.
    Open({RecordBytes("1000", "CR", "120126", "S1", "Cash sale", "10000"),
          "4000CR120326S2    Partial sale"});
    List();
    std::string second = h.printed.substr(kHeading.size() + kLineOne.size(), 94);
    // The amount lies beyond the 30 bytes present and reads as 0.00, while the account number is
    // whole and still finds its name.
    EXPECT_EQ(second, "   2  4000  12-03-26  CR S2     Partial sale" + Spaces(13) +
                          "         0.00" + Spaces(15) + "  Sales\r\n");
}

TEST_F(ListingTest, FiftySixLinesFillAPageAndTheTotalsGoOnTheNext) {
    std::vector<std::string> records(56, RecordBytes("1000", "CR", "120126", "", "", "1"));
    Open(records);
    List();
    size_t firstBreak = h.printed.find("\x0C\r\n");
    ASSERT_NE(firstBreak, std::string::npos);
    EXPECT_EQ(h.printed.substr(firstBreak + 3, kHeading.size()), kHeading);
    // The offset skips the 3 bytes of the form feed and its line end, then the heading. 56 blanks
    // and two dashes are enough to recognise the rule above the totals.
    EXPECT_EQ(h.printed.substr(firstBreak + 3 + kHeading.size(), 58), Spaces(56) + "--");
    EXPECT_EQ(h.printed.substr(h.printed.size() - 3), "\x0C\r\n");
}

}  // namespace
}  // namespace ledger::testing
