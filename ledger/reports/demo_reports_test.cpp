/*
 * Runs the three financial reports on the DEMO example company and compares the printed output
 * with stored golden files. A further test drives the whole program by keystrokes through the
 * reports, the period close and the exit, then checks the print and the files left on disk.
 */
#include <gtest/gtest.h>

#include "ledger/reports/report_frame.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger {
namespace {

using testing::ExampleFile;
using testing::ExpectGolden;
using testing::LedgerHarness;

class DemoReportsTest : public ::testing::Test {
  protected:
    // The example files must be in place before the company is opened.
    DemoReportsTest() {
        for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
            h.WriteFile(name, ExampleFile(name));
        }
        h.OpenCompany("DEMO");
    }

    LedgerHarness h;
};

TEST_F(DemoReportsTest, BalanceSheet) {
    h.Run([](Ledger& l) { RunFinancialReport(l, ReportKind::kBalanceSheet); });
    ExpectGolden("reports/demo_balance_sheet.prn", h.printed);
}

TEST_F(DemoReportsTest, IncomeStatement) {
    h.Run([](Ledger& l) { RunFinancialReport(l, ReportKind::kIncomeStatement); });
    ExpectGolden("reports/demo_income_statement.prn", h.printed);
}

TEST_F(DemoReportsTest, GeneralLedger) {
    h.Run([](Ledger& l) { RunFinancialReport(l, ReportKind::kGeneralLedger); });
    ExpectGolden("reports/demo_general_ledger.prn", h.printed);
}

// Choices 6 to 9 from the main menu, then Program Exit keeps the posted balances.
TEST(DemoProgramTest, MenuChoicesPrintTheReportsAndCloseThePeriod) {
    LedgerHarness h;
    for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
        h.WriteFile(name, ExampleFile(name));
    }
    // Keys typed while a report prints are taken by its stop check: each choice waits a moment.
    h.device.Type(" DEMO\r123126\r");
    // The reports come before choice 9, because the close moves the transactions file away.
    for (const char* choice : {"6", "7", "8", "9", "0"}) {
        h.device.Pass(1).Type(choice);
    }
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);

    // A second harness prints from fresh copies, since the first one's period is closed by now. It
    // takes over the typed period end date so that the headings agree.
    LedgerHarness expected;
    for (const char* name : {"DEMO.GL1", "DEMO.GL2", "DEMO.GL3"}) {
        expected.WriteFile(name, ExampleFile(name));
    }
    expected.OpenCompany("DEMO", h.ledger.period.PeriodEndDate);
    for (ReportKind kind :
         {ReportKind::kBalanceSheet, ReportKind::kIncomeStatement, ReportKind::kGeneralLedger}) {
        RunFinancialReport(expected.ledger, kind);
    }
    EXPECT_EQ(h.printed, expected.printed);

    // The close leaves the old transactions and chart under names starting with a tilde, unchanged
    // from the examples.
    EXPECT_FALSE(h.Exists("DEMO.GL3"));
    EXPECT_EQ(h.ReadFile("~DEMO.GL3"), ExampleFile("DEMO.GL3"));
    EXPECT_EQ(h.ReadFile("~DEMO.GL2"), ExampleFile("DEMO.GL2"));
    std::string chart = h.ReadFile("DEMO.GL2");
    // Balances are stored in cents, so 1959750 is 19,597.50.
    EXPECT_NE(chart.find(" 100 , 1 , 0 ,Cash in Bank, 1959750 \r\n"), std::string::npos);
    EXPECT_NE(chart.find(" 1000 , 1 , 10 ,Sales - Hardware,-3422000 \r\n"), std::string::npos);
}

}  // namespace
}  // namespace ledger
