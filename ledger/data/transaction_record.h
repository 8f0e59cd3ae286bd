#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ledger {

inline constexpr int kRecordLength = 56;

// Where a field lies in the 56 bytes of a record.
struct FieldPlace {
    size_t offset;
    size_t width;
};
inline constexpr FieldPlace kAccountPlace{0, 4};
inline constexpr FieldPlace kJournalPlace{4, 2};
inline constexpr FieldPlace kDatePlace{6, 6};
inline constexpr FieldPlace kCrossReferencePlace{12, 6};
inline constexpr FieldPlace kDetailPlace{18, 24};
inline constexpr FieldPlace kAmountPlace{42, 12};
inline constexpr FieldPlace kWholeRecord{0, kRecordLength};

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
