#include "ledger/data/transaction_record.h"

#include "ledger/data/number_text.h"

namespace ledger {
namespace {

std::string Field(std::string_view bytes, size_t offset, size_t width) {
    std::string text(width, ' ');
    for (size_t i = 0; i < width && offset + i < bytes.size(); ++i) {
        text[i] = bytes[offset + i];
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
    return TransactionRecord{Field(bytes, 0, 4),  Field(bytes, 4, 2),   Field(bytes, 6, 6),
                             Field(bytes, 12, 6), Field(bytes, 18, 24), Field(bytes, 42, 12)};
}

std::string TransactionRecord::ToBytes() const {
    std::string out;
    out.reserve(kRecordLength);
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
