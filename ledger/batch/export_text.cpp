/*
 * Turns stored ledger fields into export text and gives access to the period's records.
 * CalendarOrder's number passes through chrono for the calendar check, and IsoText formats the day
 * for both IsoDate and DayBefore. PeriodRecords holds the company's files open for its whole
 * lifetime.
 */
#include "ledger/batch/export_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "ledger/data/record_view.h"
#include "ledger/data/text_rules.h"
#include "ledger/data/transactions.h"

namespace ledger::batch {
namespace {

std::string IsoText(const std::chrono::year_month_day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace

PeriodRecords::PeriodRecords(CompanyBooks& books) : books_(books) {
    OpenTransactions(books);
    // Without a view Count() is 0, so a loop from 1 to Count() never reaches Record(), which needs
    // the view.
    if (books.transactions.Length() > 0) {
        view_.emplace(books.transactions);
    }
}

PeriodRecords::~PeriodRecords() {
    // The view reads from the open transactions file, so it goes before the files close.
    view_.reset();
    books_.CloseAllFiles();
}

std::optional<std::string> IsoDate(std::string_view mmddyy) {
    int order = CalendarOrder(mmddyy);
    if (order == 0) {
        return std::nullopt;
    }
    // The number is YYYYMMDD: 20261231 gives 2026, then 202612 % 100 = 12, then 31.
    std::chrono::year_month_day day{std::chrono::year(order / 10000),
                                    std::chrono::month(static_cast<unsigned>(order / 100 % 100)),
                                    std::chrono::day(static_cast<unsigned>(order % 100))};
    if (!day.ok()) {
        return std::nullopt;
    }
    return IsoText(day);
}

std::string DayBefore(const std::string& isoDate) {
    int year = std::atoi(isoDate.substr(0, 4).c_str());
    unsigned month = static_cast<unsigned>(std::atoi(isoDate.substr(5, 2).c_str()));
    unsigned day = static_cast<unsigned>(std::atoi(isoDate.substr(8, 2).c_str()));
    std::chrono::sys_days days{std::chrono::year(year) / std::chrono::month(month) /
                               std::chrono::day(day)};
    // Counting in days carries over months and years: 2027-01-01 becomes 2026-12-31.
    return IsoText(std::chrono::year_month_day{days - std::chrono::days(1)});
}

std::string ExportText(std::string_view stored) {
    size_t end = stored.find_last_not_of(' ');
    return console::Cp437ToUtf8(stored.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string Decimal(long long cents) {
    long long magnitude = cents < 0 ? -cents : cents;
    char text[32];
    // The sign is printed apart because -5 / 100 is 0 and would lose it.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", magnitude / 100,
                  magnitude % 100);
    return text;
}

}  // namespace ledger::batch
