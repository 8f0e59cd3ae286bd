#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ledger {

inline constexpr int MaxAccounts = 200;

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

}  // namespace ledger
