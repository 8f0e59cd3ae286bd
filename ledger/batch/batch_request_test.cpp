/*
 * Pins down how a command line becomes a BatchRequest and which lines are refused. The tests call
 * the two parser functions directly with argument lists that leave out the program name, so no
 * company files are needed. Good lines are checked field by field; bad ones come from a table that
 * pairs each argument list with a piece of the expected UsageError text.
 */
#include "ledger/batch/batch_request.h"

#include <gtest/gtest.h>

namespace ledger::batch {
namespace {

// The first argument alone decides: "--print" in second place does not count, and an empty list is
// answered with false. A bare "--export" is still a batch command, though parsing it would fail
// for lack of its three words.
TEST(BatchRequest, OnlyPrintAndExportAreRunsWithoutTheScreen) {
    EXPECT_TRUE(IsBatchCommand({"--print", "listing"}));
    EXPECT_TRUE(IsBatchCommand({"--export"}));
    EXPECT_TRUE(IsBatchCommand({"--history", "acme"}));
    EXPECT_FALSE(IsBatchCommand({}));
    EXPECT_FALSE(IsBatchCommand({"--help"}));
    EXPECT_FALSE(IsBatchCommand({"listing", "--print"}));
}

// Words that are not options are taken by position (report or format, company, date), while
// options may stand between them. Here "--paper letter" sits between the company and the date
// without shifting either.
TEST(BatchRequest, ReadsReportCompanyDateAndOptionsInAnyOrder) {
    BatchRequest r = ParseBatchRequest(
        {"--print", "--pdf=out.pdf", "general-ledger", "acme", "--paper", "letter", "123126"});
    EXPECT_TRUE(r.print);
    EXPECT_EQ(r.report, BatchReport::kGeneralLedger);
    EXPECT_EQ(r.company, "ACME");
    EXPECT_EQ(r.periodDigits, "123126");
    EXPECT_EQ(r.pdf, "out.pdf");
    EXPECT_EQ(r.paper, Paper::kLetter);
    // An option not given stays an empty optional, which keeps "no --output" apart from an output
    // with a name.
    EXPECT_FALSE(r.output);

    BatchRequest e = ParseBatchRequest({"--export", "csv", "Demo", "010199"});
    EXPECT_FALSE(e.print);
    EXPECT_EQ(e.format, ExportFormat::kCsv);
    EXPECT_EQ(e.company, "DEMO");

    // A lone "-" after --output is taken as its value, not as the start of another option.
    BatchRequest o = ParseBatchRequest({"--print", "listing", "A", "123126", "--output", "-"});
    EXPECT_EQ(o.output, "-");
    EXPECT_EQ(ParseBatchRequest({"--print", "balance-sheet", "A", "123126"}).report,
              BatchReport::kBalanceSheet);
    EXPECT_EQ(ParseBatchRequest({"--print", "income-statement", "A", "123126"}).report,
              BatchReport::kIncomeStatement);
}

TEST(BatchRequest, ReadsTheHistoryAndAClosedPeriod) {
    BatchRequest h = ParseBatchRequest({"--history", "acme"});
    EXPECT_TRUE(h.history);
    EXPECT_EQ(h.company, "ACME");
    EXPECT_EQ(
        ParseBatchRequest({"--print", "listing", "A", "123126", "--closed", "20261231"}).closed,
        "20261231");
    // The value may be joined with "=" or follow as the next argument; both spellings must give
    // the same text. The "-2" suffix is kept as part of the value.
    EXPECT_EQ(ParseBatchRequest({"--export", "csv", "A", "123126", "--closed=20261231-2"}).closed,
              "20261231-2");
    EXPECT_FALSE(ParseBatchRequest({"--export", "csv", "A", "123126"}).closed);
}

// One refused line; `says` is a fragment looked for anywhere in the message, so the wording around
// it may change.
struct BadLine {
    std::vector<std::string> arguments;
    const char* says;
};

TEST(BatchRequest, RefusesBadCommandLinesWithTheReason) {
    // The "N of the 3 given" counts cover the words after the command: report or format, company
    // and date. --history takes only the company, hence "of the 1". Among the dates, 133126 has a
    // month 13, 123226x has a seventh character and 12312 is a digit short. An empty value after
    // "=" is refused just like a missing one.
    const BadLine cases[] = {
        {{"--print"}, "0 of the 3 given"},
        {{"--print", "listing", "ACME"}, "2 of the 3 given"},
        {{"--print", "listing", "ACME", "123126", "extra"}, "4 of the 3 given"},
        {{"--print", "journal", "ACME", "123126"}, "unknown report 'journal'"},
        {{"--export", "json", "ACME", "123126"}, "unknown export format 'json'"},
        {{"--print", "listing", "ACMECOMPANY", "123126"}, "longer than 8 characters"},
        {{"--print", "listing", "", "123126"}, "no company name"},
        {{"--print", "listing", "ACME", "133126"}, "not MMDDYY"},
        {{"--print", "listing", "ACME", "123226x"}, "not MMDDYY"},
        {{"--print", "listing", "ACME", "12312"}, "not MMDDYY"},
        {{"--print", "listing", "ACME", "123126", "--output"}, "--output needs a value"},
        {{"--print", "listing", "ACME", "123126", "--output="}, "--output needs a value"},
        {{"--print", "listing", "ACME", "123126", "--colour", "x"}, "unknown option '--colour'"},
        {{"--print", "listing", "ACME", "123126", "--pdf", "a", "--pdf", "b"}, "given twice"},
        {{"--print", "listing", "ACME", "123126", "--pdf", "a", "--output", "-"},
         "exclude each other"},
        {{"--print", "listing", "ACME", "123126", "--paper", "a4"}, "--paper goes with --pdf"},
        {{"--print", "listing", "ACME", "123126", "--pdf", "a", "--paper", "a3"},
         "unknown paper size 'a3'"},
        {{"--export", "csv", "ACME", "123126", "--output", "-"}, "goes with --print only"},
        {{"--history"}, "0 of the 1 given"},
        {{"--history", "ACME", "123126"}, "2 of the 1 given"},
        {{"--history", "ACME", "--closed", "20261231"}, "goes with --print and --export only"},
        {{"--print", "listing", "ACME", "123126", "--closed", "2026123"}, "is not YYYYMMDD"},
        {{"--print", "listing", "ACME", "123126", "--closed", "../x"}, "is not YYYYMMDD"},
        {{"--print", "listing", "ACME", "123126", "--closed"}, "--closed needs a value"},
        {{"--print", "listing", "ACME", "123126", "--closed", "20261231", "--closed", "20261231"},
         "given twice"},
    };
    for (const BadLine& bad : cases) {
        // ADD_FAILURE is reached only when the parser accepts the line. It records the failure
        // without stopping, so the remaining cases still run; an exception of another type is not
        // caught here and ends the test as failed.
        try {
            ParseBatchRequest(bad.arguments);
            ADD_FAILURE() << "accepted: " << ::testing::PrintToString(bad.arguments);
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.says), std::string::npos)
                << e.what() << " for " << ::testing::PrintToString(bad.arguments);
        }
    }
}

}  // namespace
}  // namespace ledger::batch
