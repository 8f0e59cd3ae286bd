#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/data/company.h"
#include "ledger/data/record_view.h"

namespace ledger::batch {

// The period's TransactionsFile as the exports read it: record by record in Key# order, where
// it lies, so that an export of a large period holds no copy of it.
class PeriodRecords {
  public:
    // Opens the company's file; no file, or an empty one, has no records.
    explicit PeriodRecords(CompanyBooks& books);
    ~PeriodRecords();
    PeriodRecords(const PeriodRecords&) = delete;
    PeriodRecords& operator=(const PeriodRecords&) = delete;

    int Count() const { return view_ ? view_->RecordCount() : 0; }
    TransactionRecord Record(int k) const { return view_->Record(k); }

  private:
    CompanyBooks& books_;
    std::optional<RecordView> view_;
};

// MMDDYY as YYYY-MM-DD, or nothing when it is not a day of the calendar.
std::optional<std::string> IsoDate(std::string_view mmddyy);
// YYYY-MM-DD of the day before.
std::string DayBefore(const std::string& isoDate);

// A stored text without its padding, as UTF-8.
std::string ExportText(std::string_view stored);

// Whole cents as a decimal with two places: "1234.56", "-0.05".
std::string Decimal(long long cents);

}  // namespace ledger::batch
