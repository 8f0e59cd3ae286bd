#include "ledger/reports/end_of_period.h"

#include <optional>

#include "ledger/data/text_rules.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/reports/index_search.h"

namespace ledger {
namespace {

bool IsBlankAccount(const std::string& accountField) {
    return accountField.find_first_not_of(' ') == std::string::npos;
}

// A record the walk posts: its account field holds the digits of a detail account of the chart,
// as the journal writes them.
bool Postable(const ChartOfAccounts& chart, const TransactionRecord& record) {
    int number = record.AccountNumber();
    int slot = FindAccount(chart, number);
    return slot != 0 && IsDetailAccount(chart.Slot(slot)) &&
           TrimAtDoubleBlank(record.AccountField) == std::to_string(number);
}

// The account field of the first record, in record order, that cannot be posted; records of a
// blank account are passed over. Counts the others.
std::optional<std::string> FirstUnpostableAccount(CompanyBooks& books, int& postableRecords) {
    postableRecords = 0;
    int count = books.transactions.RecordCount();
    for (int k = 1; k <= count; ++k) {
        TransactionRecord record = ReadTransaction(books, k);
        if (IsBlankAccount(record.AccountField)) {
            continue;
        }
        if (!Postable(books.chart, record)) {
            std::string field = record.AccountField;
            return field.erase(field.find_last_not_of(' ') + 1);
        }
        ++postableRecords;
    }
    return std::nullopt;
}

// One forward walk of the index beside the chart, as the reports make it; counts the records
// it takes.
std::vector<double> PeriodOfEachAccount(CompanyBooks& books, int& postedRecords) {
    const ChartOfAccounts& chart = books.chart;
    std::vector<double> periods(static_cast<size_t>(chart.AccountCount()), 0);
    postedRecords = 0;
    int indexCursor = 1;
    for (int slot = 1; slot <= chart.AccountCount(); ++slot) {
        const Account& account = chart.Slot(slot);
        if (IsDetailAccount(account)) {
            periods[static_cast<size_t>(slot - 1)] = SearchAccountTransactions(
                books, indexCursor, account.AccountNumber,
                [&postedRecords](const TransactionRecord&) { ++postedRecords; });
        }
    }
    return periods;
}

}  // namespace

PeriodPosting PlanPeriodPosting(CompanyBooks& books) {
    int postableRecords = 0;
    if (std::optional<std::string> account = FirstUnpostableAccount(books, postableRecords)) {
        return {{}, "Account " + *account + " is not a detail account - period not closed."};
    }
    int postedRecords = 0;
    std::vector<double> periods = PeriodOfEachAccount(books, postedRecords);
    if (postedRecords != postableRecords) {
        // Only a chart out of account order lets the walk pass a record by.
        return {{}, "Chart not in account order - period not closed."};
    }
    return {std::move(periods), ""};
}

void EndOfPeriod(Ledger& ledger) {
    CompanyBooks& books = ledger.books;
    books.ChartChanged = true;
    ledger.con.Locate(11, 34);
    ledger.con.Write("Processing ...");
    books.CloseAllFiles();
    if (BuildTransactionIndex(books) == IndexOutcome::kFileEmpty) {
        ErrorMessage(ledger, "No transactions on file.");
        ledger.escFlag = true;
        return;
    }
    PeriodPosting posting = PlanPeriodPosting(books);
    books.CloseAllFiles();
    if (!posting.refusal.empty()) {
        ErrorMessage(ledger, posting.refusal);
        return;
    }
    for (int slot = 1; slot <= books.chart.AccountCount(); ++slot) {
        books.chart.Slot(slot).Balance += posting.periods[static_cast<size_t>(slot - 1)];
    }
    ArchiveTransactions(books);
    books.IndexBuilt = false;
}

}  // namespace ledger
