/*
 * Generates repeatable random journal entries that balance, for a given chart, record count and
 * seed. RandomPeriod splits the count into entry sizes and has RandomEntry fill them, all from one
 * Draw, so the order of the draws is part of the result: moving or adding one changes what a seed
 * produces. Records then flattens the entries into file order.
 */
#include "ledger/reports/crosscheck/random_period.h"

#include <random>
#include <string>

namespace ledger::crosscheck {
namespace {

// std::mt19937's sequence is fixed by the standard; the distributions are not, so the draws are
// made from it directly.
class Draw {
  public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    // n must be positive; the result lies in 0 to n - 1.
    int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }

  private:
    std::mt19937 engine_;
};

std::vector<int> DetailAccountNumbers(const ChartOfAccounts& chart) {
    std::vector<int> numbers;
    for (const Account& account : chart.accounts) {
        if (IsDetailAccount(account)) {
            numbers.push_back(account.AccountNumber);
        }
    }
    return numbers;
}

std::string TwoDigits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

Entry RandomEntry(Draw& draw, const std::vector<int>& accounts, int lines, int number) {
    std::string date = "12" + TwoDigits(1 + draw.Below(31)) + "26";
    // The reference restarts at E0 with entry 100000, while the detail text keeps the full number.
    std::string xref = "E" + std::to_string(number % 100000);
    std::string detail = "Entry " + std::to_string(number);
    Entry entry;
    long long sum = 0;
    for (int line = 1; line <= lines; ++line) {
        // Lines before the last draw from -1000000 to 1000000 cents. The last takes the negated
        // sum: after 300 and -500 it is 200.
        long long cents = line < lines ? draw.Below(2000001) - 1000000 : -sum;
        sum += cents;
        int account = accounts[static_cast<size_t>(draw.Below(static_cast<int>(accounts.size())))];
        entry.push_back(TransactionRecord{std::to_string(account), "JE", date, xref, detail,
                                          std::to_string(cents)});
    }
    return entry;
}

}  // namespace

std::vector<Entry> RandomPeriod(const ChartOfAccounts& chart, int recordCount, uint32_t seed) {
    std::vector<int> accounts = DetailAccountNumbers(chart);
    std::vector<Entry> entries;
    // Without a detail account there is nothing to pick, and Below(0) would divide by zero.
    if (accounts.empty()) {
        return entries;
    }
    Draw draw(seed);
    for (int left = recordCount; left >= 2;) {
        // Draws two to four lines. With 5 left and 4 drawn, one would remain, so the entry takes
        // all 5.
        int lines = std::min(left, 2 + draw.Below(3));
        if (left - lines == 1) {
            ++lines;  // no entry of one line is left over
        }
        entries.push_back(RandomEntry(draw, accounts, lines, static_cast<int>(entries.size()) + 1));
        left -= lines;
    }
    return entries;
}

std::vector<TransactionRecord> Records(const std::vector<Entry>& entries) {
    std::vector<TransactionRecord> records;
    for (const Entry& entry : entries) {
        records.insert(records.end(), entry.begin(), entry.end());
    }
    return records;
}

}  // namespace ledger::crosscheck
