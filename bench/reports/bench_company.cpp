/*
 * Builds a fixed chart in memory, the same on each call, for benchmarks to write out as a company.
 * Headings and detail accounts are appended in ascending number order, first the balance sheet,
 * then the income statement. Headings keep a zero balance, while detail accounts get one computed
 * from their number and place in the group. A last pass over the finished chart adjusts one equity
 * account so that the books balance, so it must follow both parts.
 */
#include "bench/reports/bench_company.h"

#include <string>

namespace bench {
namespace {

using ledger::Account;

// Appends one account with a zero balance; number, position and type must fit in 16 bits.
void Row(ledger::ChartOfAccounts& chart, int number, int position, int type,
         const std::string& name) {
    chart.accounts.push_back(Account{static_cast<int16_t>(number), static_cast<int16_t>(position),
                                     static_cast<int16_t>(type), name, 0});
}

// `count` detail accounts numbered from `first` by `step`, with balances that vary.
void Details(ledger::ChartOfAccounts& chart, int first, int step, int count, int type,
             const std::string& name, double sign) {
    for (int i = 0; i < count; ++i) {
        int number = first + step * i;
        Row(chart, number, 1, type, name + " " + std::to_string(number));
        // Row has just appended the account, so back() is the one to fill. Asset 100 gets 100000 +
        // 37 * 100 * 1 = 103700, and asset 105 gets 100000 + 37 * 105 * 2 = 107770. The sign is 1
        // for assets and costs, -1 for liabilities, equity and sales.
        chart.accounts.back().Balance = sign * (100000.0 + 37.0 * number * (i + 1));
    }
}

void BalanceSheetPart(ledger::ChartOfAccounts& chart) {
    Row(chart, 10, 35, 1, "ASSETS");
    Row(chart, 20, 3, 2, "Current Assets");
    Details(chart, 100, 5, 50, 0, "Asset", 1);
    Row(chart, 390, 3, 3, "Fixed Assets");
    Details(chart, 400, 5, 20, 0, "Fixed asset", 1);
    Row(chart, 500, 30, 4, "LIABILITIES & EQUITY");
    Row(chart, 510, 3, 2, "Current Liabilities");
    Details(chart, 520, 5, 25, 0, "Liability", -1);
    Row(chart, 700, 36, 5, "EQUITY");
    // Ten accounts from 710 by 5 end at 755, the number BenchChart looks up; changing the start,
    // step or count moves it.
    Details(chart, 710, 5, 10, 0, "Equity", -1);
}

void IncomeStatementPart(ledger::ChartOfAccounts& chart) {
    Row(chart, 995, 3, 11, "REVENUE");
    Details(chart, 1000, 10, 20, 10, "Sales", -1);
    Row(chart, 1990, 3, 12, "COST OF SALES");
    Details(chart, 2000, 10, 20, 10, "Purchases", 1);
    Row(chart, 2990, 3, 13, "EXPENSES");
    Row(chart, 2995, 5, 15, "Selling Expenses");
    Details(chart, 3000, 10, 20, 10, "Selling", 1);
    Row(chart, 3995, 5, 15, "Administrative Expenses");
    Details(chart, 4000, 10, 23, 10, "Administration", 1);
    Row(chart, 4990, 1, 14, "TOTAL EXPENSES");
}

}  // namespace

ledger::ChartOfAccounts BenchChart() {
    ledger::ChartOfAccounts chart;
    BalanceSheetPart(chart);
    IncomeStatementPart(chart);
    // The sum includes account 755 itself, so taking it off that balance brings the total to zero.
    // The balances are whole numbers small enough for a double to hold exactly, so no rounding
    // remains.
    double sum = 0;
    for (const Account& account : chart.accounts) {
        sum += account.Balance;
    }
    // Retained earnings (the last equity account) takes up the difference.
    chart.Slot(ledger::FindAccount(chart, 755)).Balance -= sum;
    return chart;
}

}  // namespace bench
