#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "ledger/data/transaction_record.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger::testing {

// A small company ACME: detail accounts 1000, 1100, 3000 (type 0) and 4000 (type 10), a heading
// 2000 (type 1) and an account 5000 of type 5 (a total row). 1100 and 3000 carry balances.
inline constexpr const char* kAcmeChart =
    " 1000 , 1 , 0 ,Cash in Bank, 0 \r\n"
    " 1100 , 1 , 0 ,Receivables, 2500 \r\n"
    " 2000 , 3 , 1 ,CURRENT ASSETS, 0 \r\n"
    " 3000 , 1 , 0 ,Capital,-2500 \r\n"
    " 4000 , 1 , 10 ,Sales, 0 \r\n"
    " 5000 , 1 , 5 ,Odd Type, 0 \r\n";

inline std::string RecordBytes(const std::string& account, const std::string& code,
                               const std::string& date, const std::string& xref,
                               const std::string& detail, const std::string& amount) {
    return TransactionRecord{account, code, date, xref, detail, amount}.ToBytes();
}

inline std::string Esc() {
    return std::string(1, static_cast<char>(console::kEsc));
}

inline void WriteAcme(LedgerHarness& h) {
    h.WriteFile("ACME.GL1", "Acme Tools\r\n");
    h.WriteFile("ACME.GL2", kAcmeChart);
}

// A harness with ACME open, for running one journal function at a time.
class AcmeTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteAcme(h); }

    // Writes the transactions file, then opens the company.
    void Open(const std::vector<std::string>& records = {}) {
        if (!records.empty()) {
            std::string bytes;
            for (const std::string& r : records) {
                bytes += r;
            }
            h.WriteFile("ACME.GL3", bytes);
        }
        h.OpenCompany("ACME");
    }

    std::string Record(int k) const {
        return h.ReadFile("ACME.GL3").substr(static_cast<size_t>(56 * (k - 1)), 56);
    }

    LedgerHarness h;
};

}  // namespace ledger::testing
