#include "ledger/reports/end_of_period.h"

#include <numeric>
#include <optional>

#include "ledger/data/period_close.h"
#include "ledger/data/period_history.h"
#include "ledger/data/record_view.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"
#include "ledger/reports/index_search.h"

namespace ledger {
namespace {

// A record the walk posts: its account field, read as a number as the reports read it, is a
// detail account of the chart.
bool Postable(const ChartOfAccounts& chart, const TransactionRecord& record) {
    int slot = FindAccount(chart, record.AccountNumber());
    return slot != 0 && IsDetailAccount(chart.Slot(slot));
}

std::string WithoutOuterBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The first record, in record order, that cannot be posted: "Record 3: account 999"; records
// of a blank account (one that reads as 0) are passed over. Counts the others.
std::optional<std::string> FirstUnpostableRecord(const ChartOfAccounts& chart,
                                                 const RecordView& records, int& postableRecords) {
    postableRecords = 0;
    for (int k = 1; k <= records.RecordCount(); ++k) {
        TransactionRecord record = records.Record(k);
        if (record.AccountNumber() == 0) {
            continue;
        }
        if (!Postable(chart, record)) {
            return "Record " + std::to_string(k) + ": account " +
                   WithoutOuterBlanks(record.AccountField);
        }
        ++postableRecords;
    }
    return std::nullopt;
}

// The amount as the statements print it, with a dollar sign: "$ 10.00", "$ 1,234.56-".
std::string StatementAmountText(double cents) {
    return "$ " + WithoutOuterBlanks(FormatPicture("##,###,###.##-", cents / 100));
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
    if (std::optional<std::string> record =
            FirstUnpostableRecord(books.chart, records, postableRecords)) {
        return {{}, *record + " is not a detail account - period not closed."};
    }
    int postedRecords = 0;
    std::vector<double> periods = PeriodOfEachAccount(books, records, postedRecords);
    if (postedRecords != postableRecords) {
        // Only a chart out of account order lets the walk pass a record by.
        return {{}, "Chart not in account order - period not closed."};
    }
    // Posted out of balance, the chart would no longer add up to zero and start-up would refuse
    // the company from then on.
    double total = std::accumulate(periods.begin(), periods.end(), 0.0);
    if (total != 0) {
        return {{},
                "Transactions out of balance by " + StatementAmountText(total) +
                    " - period not closed"};
    }
    return {std::move(periods), ""};
}

// The period is kept in the history and the chart is on disk, posted, as soon as the period is
// archived: Program Exit writes it again only for what changes after, and a hang-up or an
// unrecoverable error later loses nothing.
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
    try {
        CommitPeriodClose(books, posted, ledger.periodEndDigits);
    } catch (const PeriodNotClosed& refused) {
        ledger.notes.push_back(refused.detail);
        ErrorMessage(ledger, refused.what());
        return;
    }
    books.chart = std::move(posted);
    books.ChartChanged = false;
    books.IndexBuilt = false;
}

}  // namespace ledger
