#include "ledger/reports/end_of_period.h"

#include <optional>

#include "ledger/data/text_rules.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/reports/index_search.h"
#include "ledger/reports/record_view.h"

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
std::optional<std::string> FirstUnpostableAccount(const ChartOfAccounts& chart,
                                                  const RecordView& records, int& postableRecords) {
    postableRecords = 0;
    for (int k = 1; k <= records.RecordCount(); ++k) {
        TransactionRecord record = records.Record(k);
        if (IsBlankAccount(record.AccountField)) {
            continue;
        }
        if (!Postable(chart, record)) {
            std::string field = record.AccountField;
            return field.erase(field.find_last_not_of(' ') + 1);
        }
        ++postableRecords;
    }
    return std::nullopt;
}

// One forward walk of the index beside the chart, as the reports make it; counts the records
// it takes.
std::vector<double> PeriodOfEachAccount(const CompanyBooks& books, const RecordView& records,
                                        int& postedRecords) {
    const ChartOfAccounts& chart = books.chart;
    std::vector<double> periods(static_cast<size_t>(chart.AccountCount()), 0);
    postedRecords = 0;
    int indexCursor = 1;
    for (int slot = 1; slot <= chart.AccountCount(); ++slot) {
        const Account& account = chart.Slot(slot);
        if (IsDetailAccount(account)) {
            AccountTransactions found =
                SearchAccountTransactions(books.index, records, indexCursor, account.AccountNumber);
            periods[static_cast<size_t>(slot - 1)] = found.sum;
            postedRecords += found.count;
        }
    }
    return periods;
}

}  // namespace

PeriodPosting PlanPeriodPosting(CompanyBooks& books) {
    RecordView records(books.transactions);
    int postableRecords = 0;
    if (std::optional<std::string> account =
            FirstUnpostableAccount(books.chart, records, postableRecords)) {
        return {{}, "Account " + *account + " is not a detail account - period not closed."};
    }
    int postedRecords = 0;
    std::vector<double> periods = PeriodOfEachAccount(books, records, postedRecords);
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
