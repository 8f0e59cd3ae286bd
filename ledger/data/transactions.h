#pragma once

#include "ledger/data/company.h"
#include "ledger/data/record_view.h"

namespace ledger {

// Opens (creating when absent) the company's TransactionsFile; it stays open for the caller.
void OpenTransactions(CompanyBooks& books);
TransactionRecord ReadTransaction(CompanyBooks& books, int k);
// Writing record TransactionCount + 1 appends; an existing record is replaced in place. The file
// then holds a record: IndexBuilt and NoTransactions are cleared.
void WriteTransaction(CompanyBooks& books, int k, const TransactionRecord& record);

// Opens the file and finds TransactionCount, the number of records from the file's length;
// returns the sum of the amounts that End of Period would post, those of every record but the
// ones with a blank account. An empty file sets NoTransactions.
double ScanTransactions(CompanyBooks& books);

// The amount of record k as the period's total counts it: nothing for a blank account.
double PostedAmount(const RecordView& records, int k);

// For a file found empty: close it and delete it, so that no empty file is left behind.
void DiscardEmptyTransactions(CompanyBooks& books);

// Moves the period's file to the archive name, replacing the archive of the period before.
void ArchiveTransactions(CompanyBooks& books);

enum class IndexOutcome { kReady, kFileEmpty };

// Opens the file for a pass over its records in file order; an empty file is discarded.
IndexOutcome OpenPeriodRecords(CompanyBooks& books);

// Opens the file and, unless IndexBuilt, builds the sorted TransactionIndex: by account, then
// calendar date, then record number. An empty file is discarded. The file stays open.
IndexOutcome BuildTransactionIndex(CompanyBooks& books);

}  // namespace ledger
