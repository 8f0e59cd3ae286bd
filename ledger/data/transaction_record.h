#pragma once

#include <string>
#include <string_view>

namespace ledger {

inline constexpr int kRecordLength = 56;

// One journal line as stored: every field is text, left-aligned and padded with blanks.
struct TransactionRecord {
    std::string AccountField;    // 4
    std::string JournalCode;     // 2
    std::string DateField;       // 6, MMDDYY
    std::string CrossReference;  // 6
    std::string Detail;          // 24
    std::string AmountField;     // 12, whole cents, "-" in front for a credit

    // A short record (the end of a damaged file) reads as if padded with blanks.
    static TransactionRecord FromBytes(std::string_view bytes);
    // The 56 bytes: each value padded or cut to its field, then CR LF.
    std::string ToBytes() const;

    int AccountNumber() const;
    double Amount() const;
};

}  // namespace ledger
