/*
 * Converts between the fixed 56-byte line of the file and a record of text fields. Reading cuts by
 * the offsets of the FieldPlace constants; writing relies on the order of the appends instead.
 */
#include "ledger/data/transaction_record.h"

#include "ledger/data/number_text.h"

namespace ledger {
namespace {

std::string Field(std::string_view bytes, FieldPlace place) {
    std::string text(place.width, ' ');
    // Stops at the end of the bytes, so that the part of a field beyond them keeps its blanks.
    for (size_t i = 0; i < place.width && place.offset + i < bytes.size(); ++i) {
        text[i] = bytes[place.offset + i];
    }
    return text;
}

void Place(std::string& out, const std::string& value, size_t width) {
    std::string field = value.substr(0, width);
    field.resize(width, ' ');
    out += field;
}

}  // namespace

TransactionRecord TransactionRecord::FromBytes(std::string_view bytes) {
    return TransactionRecord{Field(bytes, kAccountPlace), Field(bytes, kJournalPlace),
                             Field(bytes, kDatePlace),    Field(bytes, kCrossReferencePlace),
                             Field(bytes, kDetailPlace),  Field(bytes, kAmountPlace)};
}

std::string TransactionRecord::ToBytes() const {
    std::string out;
    out.reserve(kRecordLength);
    // Order and widths must match the FieldPlace constants: 4 + 2 + 6 + 6 + 24 + 12 = 54, and CR
    // LF makes 56.
    Place(out, AccountField, 4);
    Place(out, JournalCode, 2);
    Place(out, DateField, 6);
    Place(out, CrossReference, 6);
    Place(out, Detail, 24);
    Place(out, AmountField, 12);
    out += "\r\n";
    return out;
}

int TransactionRecord::AccountNumber() const {
    return static_cast<int>(NumberAtStart(AccountField));
}

double TransactionRecord::Amount() const {
    return NumberAtStart(AmountField);
}

}  // namespace ledger
