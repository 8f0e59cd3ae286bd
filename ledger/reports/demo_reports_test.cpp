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

}  // namespace
}  // namespace ledger
