/*
 * Writes a period's records as CSV text. WriteCsvExport puts out the header and then walks the
 * records by key; Row turns each into nine fields, looking up the account name in the chart, and
 * quotes them where needed. Nothing is buffered or flushed here, so the caller has to check the
 * stream.
 */
#include "ledger/batch/csv_export.h"

#include <cmath>

#include "ledger/batch/export_text.h"

namespace ledger::batch {
namespace {

// The nine names stand in the order of the fields in Row; a column added or moved has to change in
// both places.
constexpr const char* kHeader =
    "key,account number,account name,journal,date,cross reference,detail,debit,credit\r\n";

// A field with a comma, quote or line break is wrapped in quotes and its inner quotes doubled: a"b
// becomes "a""b". Other fields pass unchanged.
std::string Quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// Slot 0 means the number is not in the chart; the name is then left empty and the row is still
// written.
std::string AccountName(const ChartOfAccounts& chart, int number) {
    int slot = FindAccount(chart, number);
    return slot == 0 ? "" : ExportText(chart.Slot(slot).AccountName);
}

std::string Row(const ChartOfAccounts& chart, const TransactionRecord& record, size_t key) {
    // Rounded to whole cents, and the sign picks the column: -2500 gives an empty debit and a
    // credit of 25.00, while zero counts as a debit of 0.00.
    long long cents = std::llround(record.Amount());
    std::string debit = cents >= 0 ? Decimal(cents) : "";
    std::string credit = cents < 0 ? Decimal(-cents) : "";
    // A stored date that is no calendar day, such as 023126, is written as it stands instead of
    // being dropped.
    std::vector<std::string> fields = {
        std::to_string(key),
        std::to_string(record.AccountNumber()),
        AccountName(chart, record.AccountNumber()),
        ExportText(record.JournalCode),
        IsoDate(record.DateField).value_or(ExportText(record.DateField)),
        ExportText(record.CrossReference),
        ExportText(record.Detail),
        debit,
        credit};
    std::string row;
    for (const std::string& field : fields) {
        // An empty `row` marks the first field. That works because the key comes first and is not
        // empty; with a field that may be empty in front, its comma would be lost.
        row += (row.empty() ? "" : ",") + Quoted(field);
    }
    return row + "\r\n";
}

}  // namespace

void WriteCsvExport(std::ostream& out, const ChartOfAccounts& chart, const PeriodRecords& records) {
    out << kHeader;
    // Records are numbered from 1, and that number is also the key column.
    for (int k = 1; k <= records.Count(); ++k) {
        out << Row(chart, records.Record(k), static_cast<size_t>(k));
    }
}

}  // namespace ledger::batch
