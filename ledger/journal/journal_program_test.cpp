/*
 * Runs the program from its title screen with typed keys and checks what it leaves in ACME's
 * files, on the printout and on the screen. Every script starts with kToMenu and goes on with menu
 * choices. Scripts that leave through choice 0 expect scriptRanOut to be false. The others end
 * while the program still waits for a key, so the screen can be read as it stood there.
 */
#include <gtest/gtest.h>

#include "ledger/journal/journal_test_support.h"

namespace ledger::testing {
namespace {

// From the title screen to the main menu of ACME with the period ending 12-31-26.
const std::string kToMenu =
    "x"
    "ACME\r"
    "123126\r";

class ProgramTest : public AcmeTest {
  protected:
    LedgerOutcome RunWith(const std::string& keys) {
        h.device.Type(kToMenu + keys);
        return h.RunProgram();
    }
};

TEST_F(ProgramTest, AddedAccountIsSavedAtExitWithTheOldChartAsBackup) {
    LedgerOutcome outcome = RunWith(
        "4"
        "7000\r2\r0\rTools & Dies\r" +
        Esc() + "0");
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(h.ReadFile("~ACME.GL2"), kAcmeChart);
    std::string chart = h.ReadFile("ACME.GL2");
    // Account 7000 is expected directly after 5000, in the same spaced, comma-separated form as
    // the rows of kAcmeChart.
    EXPECT_NE(chart.find(" 5000 , 1 , 5 ,Odd Type, 0 \r\n 7000 , 2 , 0 ,Tools & Dies, 0 \r\n"),
              std::string::npos)
        << chart;
}

TEST_F(ProgramTest, DeletedAccountIsGoneFromTheSavedChart) {
    RunWith(
        "5"
        "5000\rY" +
        Esc() + "0");
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(h.ReadFile("ACME.GL2").find("5000"), std::string::npos);
    EXPECT_TRUE(h.Exists("~ACME.GL2"));
}

TEST_F(ProgramTest, EnteredLinesAreListedAndLeaveTheChartAlone) {
    // The listing takes keys waiting while it prints: the user waits before choosing 0.
    h.device
        .Type(kToMenu +
              "1"
              "1000\r120126\rS1\rCash sale\r10000\r4000\r\r\r\r10000-" +
              Esc() + "3")
        .Pass(1)
        .Type("0");
    h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    // Enter at the second line's date, reference and detail takes over the first line's texts. The
    // minus that ends 10000 is stored as a leading sign, and the two amounts cancel out, so Esc
    // leaves without a question.
    EXPECT_EQ(h.ReadFile("ACME.GL3"),
              "1000CR120126S1    Cash sale               10000       \r\n"
              "4000CR120126S1    Cash sale               -10000      \r\n");
    EXPECT_NE(h.printed.find("   2  4000  12-01-26  CR S1     Cash sale"), std::string::npos);
    EXPECT_NE(h.printed.find("       100.00         100.00-\r\n"), std::string::npos);
    EXPECT_FALSE(h.Exists("~ACME.GL2"));
}

TEST_F(ProgramTest, ChoicesWithoutTransactionsReturnToTheMenu) {
    RunWith(
        "2"
        "3");
    // Both choices ring once and return, so the keys run out at the main menu.
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.device.bells(), 2);
    EXPECT_EQ(h.printed, "");
    EXPECT_FALSE(h.Exists("ACME.GL3"));
    EXPECT_EQ(h.Text(5, 32, 18), "M A I N    M E N U");
}

TEST_F(ProgramTest, JournalScreenCarriesTheMenuTitleAndTheIndicators) {
    h.device.SetShiftState(console::kNumLockBit);
    h.device.Type(kToMenu + "1");
    h.RunProgram();
    ASSERT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.Text(2, 63, 17), "Transaction Entry");
    EXPECT_EQ(h.Text(23, 48, 4), "Nums");
    // Num Lock is the one bit set, so the cell at column 39 stays blank.
    EXPECT_EQ(h.Text(23, 39, 4), "    ");
    EXPECT_EQ(h.Text(15, 6, 4), "   1");
}

}  // namespace
}  // namespace ledger::testing
