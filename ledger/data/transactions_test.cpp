/*
 * Exercises the journal file from the single record up to the sorted index, on real files in a
 * scratch directory. Most tests write the file's bytes directly, run one operation on CompanyBooks
 * and then compare the returned values, the flags or the bytes left on disk. The later ones
 * provoke failures: a full disk, a read-only file system, a file of the wrong kind and one with
 * too many records. Tests that need a small file system are skipped where it cannot be mounted.
 */
#include "ledger/data/transactions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <tuple>

#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/scratch_directory_test_support.h"
#include "ledger/data/text_rules.h"

namespace ledger {
namespace {

using testing::ScratchDirectory;
using testing::SmallFileSystem;

// One stored line of 56 bytes, built by ToBytes so that the tests share the program's own layout.
// Cross reference and detail are fixed, as the tests that use it turn on account, date and amount.
std::string Record(const std::string& account, const std::string& date, const std::string& amount,
                   const std::string& journal = "CR") {
    return TransactionRecord{account, journal, date, "XREF", "Detail", amount}.ToBytes();
}

TEST(TransactionRecord, FieldsArePaddedOrCutAndEndWithCrLf) {
    // Two values are too long on purpose: the cross reference is cut from 10 characters to 6 and
    // the detail from 30 to 24, while the amount is padded from 6 to 12.
    TransactionRecord record{"1000", "CK", "123185", "DOC1234567", std::string(30, 'd'), "-12345"};
    std::string bytes = record.ToBytes();
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes, "1000CK123185DOC123" + std::string(24, 'd') + "-12345      \r\n");
    TransactionRecord back = TransactionRecord::FromBytes(bytes);
    EXPECT_EQ(back.AccountNumber(), 1000);
    EXPECT_EQ(back.Amount(), -12345);
    EXPECT_EQ(back.CrossReference, "DOC123");
}

// Opened for reading, a missing file reads as empty and stays missing; an empty one stays too.
TEST(TransactionsFileForReading, CreatesAndDeletesNothing) {
    ScratchDirectory dir;
    CompanyBooks books;
    books.files = CompanyFiles::For("ACME");
    // This flag sends OpenTransactions to OpenForReading, which creates nothing, and makes
    // DiscardEmptyTransactions return before it deletes.
    books.readOnly = true;
    EXPECT_EQ(BuildTransactionIndex(books), IndexOutcome::kFileEmpty);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ACME.GL3"));
    dir.Write("ACME.GL3", "");
    EXPECT_EQ(BuildTransactionIndex(books), IndexOutcome::kFileEmpty);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ACME.GL3"));
    dir.Write("ACME.GL3", Record("1000", "123126", "250"));
    EXPECT_EQ(BuildTransactionIndex(books), IndexOutcome::kReady);
    EXPECT_EQ(books.index.size(), 1u);
}

TEST(TransactionRecord, ShortRecordReadsAsPaddedWithBlanks) {
    // Ten characters fill the account and the journal code and leave four for the date, so the
    // date is half padded and the later fields are all blanks.
    TransactionRecord record = TransactionRecord::FromBytes("1000CR0101");
    EXPECT_EQ(record.DateField, "0101  ");
    EXPECT_EQ(record.Detail, std::string(24, ' '));
    EXPECT_EQ(record.Amount(), 0);
}

class TransactionsOnDisk : public ::testing::Test {
  protected:
    void SetUp() override { books.files = CompanyFiles::For("ACME"); }
    // Declared before the books, so it is destroyed after them: the transactions file is closed
    // before its directory goes.
    ScratchDirectory dir;
    CompanyBooks books;
};

TEST_F(TransactionsOnDisk, RecordCountRoundsHalfAway) {
    // Pairs of file length and expected count. Half a record is 28 bytes, so 27 rounds down and 28
    // up, and 84, one record and a half, gives 2.
    const std::pair<int, int> cases[] = {{0, 0}, {27, 0}, {28, 1}, {56, 1}, {84, 2}, {112, 2}};
    for (auto [length, count] : cases) {
        dir.Write("ACME.GL3", std::string(static_cast<size_t>(length), ' '));
        OpenTransactions(books);
        EXPECT_EQ(books.transactions.RecordCount(), count) << length;
    }
}

// The count comes from the file's length; a record of a blank account adds nothing to the total.
TEST_F(TransactionsOnDisk, ScanCountsEveryRecordAndABlankAccountAddsNothing) {
    dir.Write("ACME.GL3", Record("1000", "010185", "500") + Record("2000", "010185", "-200") +
                              Record("", "", "77") + Record("1000", "010185", "900"));
    // 500 - 200 + 900 = 1200; the 77 of the blank account is left out, though its record is among
    // the four counted.
    EXPECT_EQ(ScanTransactions(books), 1200);
    EXPECT_EQ(books.TransactionCount, 4);
    EXPECT_FALSE(books.NoTransactions);
    EXPECT_TRUE(books.transactions.IsOpen());
}

TEST_F(TransactionsOnDisk, ScanOfAMissingFileCreatesItEmpty) {
    // Set to the opposite first, so that the true below can only come from the scan.
    books.NoTransactions = false;
    EXPECT_EQ(ScanTransactions(books), 0);
    EXPECT_TRUE(books.NoTransactions);
    EXPECT_EQ(books.TransactionCount, 0);
    EXPECT_TRUE(dir.Exists("ACME.GL3"));
    // The scan left the file open, and the discard must both close it and delete it.
    DiscardEmptyTransactions(books);
    EXPECT_FALSE(dir.Exists("ACME.GL3"));
    EXPECT_FALSE(books.transactions.IsOpen());
}

TEST_F(TransactionsOnDisk, WritesAppendAndReplaceInPlace) {
    OpenTransactions(books);
    // Set by hand, so that the write has something to clear.
    books.IndexBuilt = true;
    WriteTransaction(books, 1, {"1000", "CR", "010185", "", "One", "100"});
    EXPECT_FALSE(books.IndexBuilt);
    WriteTransaction(books, 2, {"2000", "CR", "010185", "", "Two", "-100"});
    // Goes back to record 1 after record 2 exists: the file must keep its two records and the
    // second must be untouched.
    WriteTransaction(books, 1, {"1000", "CK", "010285", "", "Uno", "150"});
    books.CloseAllFiles();
    TransactionRecord first{"1000", "CK", "010285", "", "Uno", "150"};
    TransactionRecord second{"2000", "CR", "010185", "", "Two", "-100"};
    EXPECT_EQ(dir.Read("ACME.GL3"), first.ToBytes() + second.ToBytes());
}

TEST_F(TransactionsOnDisk, AppendAfterAShortRecordLeavesNoZeroBytes) {
    dir.Write("ACME.GL3", Record("1000", "010185", "5") + "2000CR010185");
    OpenTransactions(books);
    EXPECT_EQ(books.transactions.RecordCount(), 1);  // 68 bytes: the short record is not counted
    // Now 56 + 40 = 96 bytes. The remnant is longer than half a record and counts as record 2, so
    // the next line is record 3 at offset 112.
    dir.Write("ACME.GL3",
              Record("1000", "010185", "5") + Record("2000", "010185", "7").substr(0, 40));
    OpenTransactions(books);
    ASSERT_EQ(books.transactions.RecordCount(), 2);
    WriteTransaction(books, 3, {"3000", "CR", "010185", "", "", "1"});
    books.CloseAllFiles();
    std::string bytes = dir.Read("ACME.GL3");
    ASSERT_EQ(bytes.size(), 168u);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    // The cut fell two characters before the end of the detail, so those 2 and the 12 of the
    // amount are filled with blanks, 14 in all, before CR LF.
    EXPECT_EQ(bytes.substr(56 + 40, 16), "              \r\n");
}

TEST_F(TransactionsOnDisk, ArchiveReplacesThePreviousPeriod) {
    dir.Write("~ACME.GL3", "old period");
    dir.Write("ACME.GL3", Record("1000", "010185", "5"));
    OpenTransactions(books);
    // Called with the file still open: ArchiveTransactions closes it before the rename.
    ArchiveTransactions(books);
    EXPECT_FALSE(dir.Exists("ACME.GL3"));
    EXPECT_EQ(dir.Read("~ACME.GL3"), Record("1000", "010185", "5"));
}

TEST_F(TransactionsOnDisk, IndexKeysOrderByAccountThenCalendarDateThenRecord) {
    // The dates of account 1000 are chosen so that text order would be wrong: "010126" sorts
    // before "123185" as text, yet means 2026 against 1985. Records 2 and 5 share account and
    // date, which leaves the record number to decide.
    dir.Write("ACME.GL3", Record("2000", "010186", "1") + Record("1000", "123185", "2") +
                              Record("1000", "011586", "3") + Record("", "", "") +
                              Record("1000", "123185", "4") + Record("999", "060126", "5") +
                              Record("1000", "010126", "6"));
    ASSERT_EQ(BuildTransactionIndex(books), IndexOutcome::kReady);
    std::vector<std::string> keys;
    for (const IndexEntry& e : books.index) {
        keys.push_back(e.key);
    }
    // A blank account and a blank date leave 10 blanks, and record 4, right-aligned in four, adds
    // 3 more before its digit.
    EXPECT_EQ(keys, (std::vector<std::string>{std::string(13, ' ') + "4", " 999060126   6",
                                              "1000123185   2", "1000123185   5", "1000011586   3",
                                              "1000010126   7", "2000010186   1"}));
    EXPECT_EQ(books.index[0].AccountPart(), 0);
    EXPECT_EQ(books.index[2].AccountPart(), 1000);
    // The entry's place in the index is not its record number: `record` is what leads back to the
    // file.
    EXPECT_EQ(books.index[2].record, 2);
}

TEST_F(TransactionsOnDisk, KeyLayoutOfRecordTwelve) {
    std::string bytes;
    for (int k = 1; k <= 12; ++k) {
        bytes += Record("1000", "030585", "1");
    }
    dir.Write("ACME.GL3", bytes);
    BuildTransactionIndex(books);
    // Four characters of account, six of date and four of record number, the last filled with
    // blanks on the left. All twelve share account and date, so record 12 comes last.
    EXPECT_EQ(books.index[11].key, "1000030585  12");
}

TEST_F(TransactionsOnDisk, IndexIsRebuiltOnlyAfterAWrite) {
    dir.Write("ACME.GL3", Record("1000", "010185", "1"));
    BuildTransactionIndex(books);
    ASSERT_EQ(books.index.size(), 1u);
    books.CloseAllFiles();
    // Changes the file without WriteTransaction, so IndexBuilt stays set.
    dir.Write("ACME.GL3", Record("1000", "010185", "1") + Record("2000", "010185", "-1"));
    BuildTransactionIndex(books);  // nothing written through the program: the index stands
    EXPECT_EQ(books.index.size(), 1u);
    // The build before this kept its index but did open the file, so the write can follow at once.
    // It clears IndexBuilt, and the next build finds all three records.
    WriteTransaction(books, 3, {"3000", "CR", "010185", "", "", "0"});
    BuildTransactionIndex(books);
    EXPECT_EQ(books.index.size(), 3u);
}

TEST_F(TransactionsOnDisk, IndexOfAnEmptyFileDiscardsIt) {
    // Opening creates the missing file, and the build then deletes it again because it is empty.
    EXPECT_EQ(BuildTransactionIndex(books), IndexOutcome::kFileEmpty);
    EXPECT_FALSE(dir.Exists("ACME.GL3"));
}

TEST_F(TransactionsOnDisk, IndexGrowsPastTheOldLimitKeepingWholeRecordNumbers) {
    std::string bytes;
    // Goes past 9999, the largest record number that fits the four characters of the key. Even
    // records belong to account 2000, so record 10050 must end the index.
    for (int k = 1; k <= 10050; ++k) {
        bytes += Record(k % 2 ? "1000" : "2000", "010185", "1");
    }
    dir.Write("ACME.GL3", bytes);
    BuildTransactionIndex(books);
    ASSERT_EQ(books.index.size(), 10050u);
    const IndexEntry& last = books.index.back();
    EXPECT_EQ(last.record, 10050);
    EXPECT_EQ(last.key, "20000101850050");  // the last four digits, as the layout holds
    // Neighbours must rise in account or, within one, in whole record number. The key's text could
    // not show this, as record 10000 appears there as "0000".
    for (size_t i = 1; i < books.index.size(); ++i) {
        ASSERT_TRUE(books.index[i - 1].AccountPart() < books.index[i].AccountPart() ||
                    books.index[i - 1].record < books.index[i].record);
    }
}

// Many records of accounts and dates all over their ranges, blank and undated ones among them:
// the index holds every record once, in the order of account, calendar date and record number.
TEST_F(TransactionsOnDisk, IndexOfManyRecordsIsInAccountDateAndRecordOrder) {
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937 random(2026);
    std::string bytes;
    std::vector<std::tuple<int, int, int>> expected;
    constexpr int kRecords = 20000;
    for (int k = 1; k <= kRecords; ++k) {
        // About one record in ten has a blank account; the others run from 1 to 9999, which fits
        // the four characters of the field.
        int account = random() % 10 == 0 ? 0 : 1 + static_cast<int>(random() % 9999);
        char date[7];
        // Days stop at 28, so that each date exists in its month. The years cover 00 to 99 and so
        // fall in both centuries.
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + static_cast<int>(random() % 12),
                      1 + static_cast<int>(random() % 28), static_cast<int>(random() % 100));
        std::string stored = random() % 50 == 0 ? "" : date;
        bytes += Record(account == 0 ? "" : std::to_string(account), stored, "1");
        // An undated record has calendar order 0 here as in the index, and so leads its account.
        expected.emplace_back(account, CalendarOrder(stored), k);
    }
    dir.Write("ACME.GL3", bytes);
    ASSERT_EQ(BuildTransactionIndex(books), IndexOutcome::kReady);
    // Tuples compare by account, then date, then record number, which is the order the index
    // promises, reached here without its radix sort.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(books.index.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Record numbers are unique, so comparing them alone proves both the order and that no
        // record is lost or repeated.
        ASSERT_EQ(books.index[i].record, std::get<2>(expected[i])) << "at " << i;
    }
}

// The account field reads as a number wherever it is read: "0100", " 100" and "100 " are one
// account, and "  12" is account 12, not a blank account.
TEST_F(TransactionsOnDisk, IndexReadsTheAccountFieldAsANumber) {
    dir.Write("ACME.GL3", Record("200", "010126", "1") + Record("0100", "010126", "2") +
                              Record("  12", "010126", "3") + Record(" 100", "010126", "4") +
                              Record("0000", "010126", "5"));
    ASSERT_EQ(BuildTransactionIndex(books), IndexOutcome::kReady);
    std::vector<std::string> keys;
    for (const IndexEntry& e : books.index) {
        keys.push_back(e.key);
    }
    // "0000" reads as 0 and so gets a blank account and the first place. Records 2 and 4 spell
    // account 100 differently but share a key form and date, so they stay in record order.
    EXPECT_EQ(keys, (std::vector<std::string>{"    010126   5", "  12010126   3", " 100010126   2",
                                              " 100010126   4", " 200010126   1"}));
}

// The number of the LedgerError that the operation throws, or 0 when it throws nothing, so a
// failure that does not happen shows up as a mismatch. Exceptions of other types pass through.
int ErrorNumberOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const LedgerError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(TransactionsOnDisk, AWriteThatFailsOnAFullDiskLeavesTheFileAsItWas) {
    SmallFileSystem tiny(dir, "tiny", "8k");
    if (!tiny.mounted()) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    books.files = CompanyFiles::For("tiny/ACME");
    std::string records;
    for (int k = 1; k <= 73; ++k) {  // 4,088 bytes: the next record crosses into a new page
        records += Record("1000", "010185", std::to_string(k));
    }
    dir.Write("tiny/ACME.GL3", records);
    // With pages of 4096 bytes the records take one of the two pages and this file the other, so
    // nothing is left for a third.
    dir.Write("tiny/filler", std::string(4096, 'f'));
    OpenTransactions(books);
    TransactionRecord line{"2000", "CR", "010185", "", "Lost", "-1234567890"};
    // Record 74 starts at 4088: its first 8 bytes still fit the page and the other 48 do not, so
    // the write fails part way and must be undone.
    EXPECT_EQ(ErrorNumberOf([&] { WriteTransaction(books, 74, line); }), error::kDiskFull);
    // Record 80 starts at 79 * 56 = 4424, so here it is the padding from 4088 onwards that runs
    // out of room, before the record itself is tried.
    EXPECT_EQ(ErrorNumberOf([&] { WriteTransaction(books, 80, line); }), error::kDiskFull);
    books.CloseAllFiles();
    EXPECT_EQ(dir.Read("tiny/ACME.GL3"), records);
    // The amounts are 1 to 73, whose sum is 73 * 74 / 2 = 2701; a remnant of the lost line would
    // change it or the count.
    EXPECT_EQ(ScanTransactions(books), 73 * 74 / 2);
    EXPECT_EQ(books.TransactionCount, 73);
}

TEST_F(TransactionsOnDisk, AFileThatMayOnlyBeReadGivesEveryReading) {
    SmallFileSystem readOnly(dir, "ro", "64k");
    if (!readOnly.mounted()) {
        GTEST_SKIP() << "needs root to mount a small file system";
    }
    books.files = CompanyFiles::For("ro/ACME");
    std::string records = Record("2000", "010185", "-5") + Record("1000", "010185", "5");
    dir.Write("ro/ACME.GL3", records);
    // Only after the records are in place, since nothing can be written afterwards.
    ASSERT_TRUE(readOnly.MakeReadOnly());
    EXPECT_EQ(ScanTransactions(books), 0);
    EXPECT_EQ(books.TransactionCount, 2);
    ASSERT_EQ(BuildTransactionIndex(books), IndexOutcome::kReady);
    EXPECT_EQ(books.index.front().AccountPart(), 1000);
    EXPECT_EQ(ReadTransaction(books, 1).Amount(), -5);
    // Reading needed only a read-only descriptor; the first write asks for a writable one, and
    // that is where the refusal comes.
    EXPECT_EQ(ErrorNumberOf([&] {
                  WriteTransaction(books, 3, {"3000", "CR", "010185", "", "", "1"});
              }),
              error::kWriteProtected);
    books.CloseAllFiles();
    EXPECT_EQ(dir.Read("ro/ACME.GL3"), records);
}

TEST_F(TransactionsOnDisk, AFileOfAnotherKindIsNeitherOpenedNorDeleted) {
    struct Case {
        const char* kind;
        std::function<void()> make;
    };
    // Each case makes its entry under the name of the transactions file, in the scratch directory
    // that is current. The device is reached through a link to /dev/null.
    for (const Case& c :
         {Case{"a FIFO", [] { mkfifo("ACME.GL3", 0644); }},
          Case{"a directory", [] { std::filesystem::create_directory("ACME.GL3"); }},
          Case{"a device", [] { std::filesystem::create_symlink("/dev/null", "ACME.GL3"); }}}) {
        c.make();
        try {
            BuildTransactionIndex(books);
            ADD_FAILURE() << c.kind << " was opened";
        } catch (const NotRegularFile& e) {
            EXPECT_EQ(e.number(), error::kBadFileMode);
            EXPECT_EQ(std::string(e.what()),
                      "ACME.GL3: not a regular file (" + std::string(c.kind) + ")");
        }
        // The failed open has already stored the path, so the discard looks at this entry and
        // leaves it because it is not a regular file.
        DiscardEmptyTransactions(books);
        // symlink_status looks at the link itself: its target would exist even if the link had
        // been deleted.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status("ACME.GL3"))) << c.kind;
        std::filesystem::remove("ACME.GL3");
    }
}

TEST_F(TransactionsOnDisk, AFileTooLargeToIndexIsRefused) {
    // The first count is one past the limit. The second does not fit an int, so it would slip by
    // if the count were narrowed before the comparison.
    for (long long records : {4'000'001LL, 1LL << 31}) {
        dir.Write("ACME.GL3", "");
        // Extends the empty file without writing data, so that the length alone is large.
        if (truncate("ACME.GL3", static_cast<off_t>(records * kRecordLength)) != 0) {
            GTEST_SKIP() << "no sparse file of that size here";
        }
        EXPECT_EQ(ErrorNumberOf([&] { BuildTransactionIndex(books); }), error::kOutOfMemory)
            << records;
        EXPECT_EQ(ErrorNumberOf([&] { ScanTransactions(books); }), error::kOutOfMemory) << records;
        books.CloseAllFiles();
    }
}

}  // namespace
}  // namespace ledger
