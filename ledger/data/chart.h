#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ledger {

inline constexpr int MaxAccounts = 200;
inline constexpr size_t kMaxAccountNameLength = 24;

struct Account {
    int16_t AccountNumber = 0;
    int16_t PositionCode = 0;
    int16_t AccountType = 0;
    std::string AccountName;
    double Balance = 0;  // whole cents; debits positive

    bool operator==(const Account&) const = default;
};

// The accounts in slots 1..AccountCount, kept in ascending AccountNumber order by the
// maintenance functions.
struct ChartOfAccounts {
    std::vector<Account> accounts;

    int AccountCount() const { return static_cast<int>(accounts.size()); }
    Account& Slot(int slot) { return accounts[static_cast<size_t>(slot - 1)]; }
    const Account& Slot(int slot) const { return accounts[static_cast<size_t>(slot - 1)]; }
};

// The slot holding the account number, or 0: a binary search over the sorted chart.
int FindAccount(const ChartOfAccounts& chart, int number);

// Only detail accounts take transactions and are posted.
inline bool IsDetailAccount(const Account& account) {
    return account.AccountType == 0 || account.AccountType == 10;
}

// The rules every account of a chart keeps, at entry and in the chart file alike.
inline bool IsValidAccountNumber(int number) {
    return number >= 1 && number <= 9999;
}
// A two-digit printer column for the name of a heading (0 and 1 both the first).
inline bool IsValidPositionCode(int code) {
    return code >= 0 && code <= 99;
}
// The row kinds the statements know: 0-5 on the balance sheet, 10-15 on the income statement.
inline bool IsValidAccountType(int type) {
    return (type >= 0 && type <= 5) || (type >= 10 && type <= 15);
}

}  // namespace ledger
