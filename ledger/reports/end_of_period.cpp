#include "ledger/reports/end_of_period.h"

#include <optional>

#include "ledger/data/period_close.h"
#include "ledger/data/record_view.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/reports/index_search.h"

namespace ledger {
namespace {

// A record the walk posts: its account field, read as a number as the reports read it, is a
// detail account of the chart.
bool Postable(const ChartOfAccounts& chart, const TransactionRecord& record) {
    int slot = FindAccount(chart, record.AccountNumber());
    return slot != 0 && IsDetailAccount(chart.Slot(slot));
}

// The account field of the first record, in record order, that cannot be posted; records of a
// blank account (one that reads as 0) are passed over. Counts the others.
std::optional<std::string> FirstUnpostableAccount(const ChartOfAccounts& chart,
                                                  const RecordView& records, int& postableRecords) {
    postableRecords = 0;
    for (int k = 1; k <= records.RecordCount(); ++k) {
        TransactionRecord record = records.Record(k);
        if (record.AccountNumber() == 0) {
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

// The chart is on disk, posted, as soon as the period is archived: Program Exit writes it again
// only for what changes after, and a hang-up or an unrecoverable error later loses nothing.
void EndOfPeriod(Ledger& ledger) {
    CompanyBooks& books = ledger.books;
    ledger.con.Locate(11, 34);
    ledger.con.Write("Processing ...");
    books.CloseAllFiles();
    if (BuildTransactionIndex(books) == IndexOutcome::kFileEmpty) {
        ErrorMessage(ledger, "No transactions on file.");
        return;
    }
    PeriodPosting posting = PlanPeriodPosting(books);
    books.CloseAllFiles();
    if (!posting.refusal.empty()) {
        ErrorMessage(ledger, posting.refusal);
        return;
    }
    ChartOfAccounts posted = books.chart;
    for (int slot = 1; slot <= posted.AccountCount(); ++slot) {
        posted.Slot(slot).Balance += posting.periods[static_cast<size_t>(slot - 1)];
    }
    CommitPeriodClose(books, posted);
    books.chart = std::move(posted);
    books.ChartChanged = false;
    books.IndexBuilt = false;
}

}  // namespace ledger
