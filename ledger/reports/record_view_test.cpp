/*
 * Checks that RecordView agrees with ReadTransaction on the same open file, record by record, in
 * bytes, account number and amount. The file mixes whole records, one with a blank account and a
 * tail that breaks off early.
 */
#include "ledger/data/record_view.h"

#include <gtest/gtest.h>

#include "ledger/data/transactions.h"
#include "ledger/reports/report_test_support.h"

namespace ledger {
namespace {

using testing::Line;
using testing::RecordsFile;

// The view reads what ReadTransaction reads, a damaged short end and a record past the end
// included.
TEST(RecordViewTest, ReadsRecordsAsTheFileDoes) {
    testing::LedgerHarness h;
    std::string bytes = RecordsFile({Line(100, 12345), Line(2000, -5, "010227", "Detail", "CK"),
                                     TransactionRecord{"", "JE", "121526", "", "", "9"}});
    // This tail is 45 bytes instead of a record's 56, ending inside the amount; it still counts as
    // the fourth record and reads as -77.
    bytes += "3000JE121526X-1   " + std::string("Cut short") + std::string(15, ' ') + "-77";
    h.WriteFile("SHORT.GL3", bytes);
    h.ledger.books.files = CompanyFiles::For("SHORT");
    OpenTransactions(h.ledger.books);
    RecordView view(h.ledger.books.transactions);
    ASSERT_EQ(view.RecordCount(), 4);
    // Record 5 lies past the end and must read as blank, with account number 0.
    for (int k = 1; k <= 5; ++k) {
        TransactionRecord expected = ReadTransaction(h.ledger.books, k);
        EXPECT_EQ(view.Record(k).ToBytes(), expected.ToBytes()) << "record " << k;
        EXPECT_EQ(view.AccountNumber(k), expected.AccountNumber()) << "record " << k;
        EXPECT_EQ(view.Amount(k), expected.Amount()) << "record " << k;
    }
    EXPECT_EQ(view.Amount(4), -77);
    EXPECT_EQ(view.AccountNumber(5), 0);
}

}  // namespace
}  // namespace ledger
