#pragma once

#include <array>
#include <string_view>

namespace ledger {

struct Journal {
    std::string_view code;
    std::string_view name;
    int row;
    int column;
};

// The nine journals, in their fixed order (index 1 to 9 is [0] to [8]).
inline constexpr std::array<Journal, 9> JournalTable = {{
    {"CR", "Cash Receipts", 7, 6},
    {"CP", "Cash Paid Out", 8, 6},
    {"DE", "Deposits", 9, 6},
    {"CK", "Cheque Register", 7, 29},
    {"AR", "Accounts Receivable", 8, 29},
    {"AP", "Accounts Payable", 9, 29},
    {"PR", "Payroll", 7, 56},
    {"JE", "Journal Entries", 8, 56},
    {"OT", "Other", 9, 56},
}};

// The 17-character title of each main-menu choice, shown at row 2, column 63.
inline constexpr std::array<std::string_view, 10> MenuTitles = {
    "     Program Exit", "Transaction Entry", " Transaction Edit", "List Transactions",
    "   Add an Account", "Delete an Account", "    Balance Sheet", " Income Statement",
    "   General Ledger", "    End of Period",
};

}  // namespace ledger
