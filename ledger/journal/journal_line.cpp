/*
 * Takes one journal line from the user, field by field, into the session. Each field has a
 * function that shows its help, edits the text, checks it and names the field to go to next: the
 * same one after a refusal, an earlier one after Esc, the following one when accepted. A loop
 * follows these answers until the line is complete or left. Entry mode starts at the account with
 * the next key; edit mode first asks for a key and loads that stored line as starting texts.
 * Nothing is written to the transactions here.
 */
#include "ledger/journal/journal_line.h"

#include <algorithm>

#include "ledger/data/number_text.h"
#include "ledger/data/text_rules.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

constexpr std::string_view kKeyHelp = " Enter a valid KEY# or press [Esc] to exit.";
constexpr std::string_view kAccountHelp =
    " Enter an Account Number from Chart of Accounts. Press [Esc] to Exit.";
constexpr std::string_view kDateHelp = " Input the date of the transaction in the format 'mmddyy'.";
constexpr std::string_view kXRefHelp =
    " A document number is helpful in locating the source document later.";
constexpr std::string_view kDetailHelp =
    " Enter something descriptive such as the payee on a cheque.";
constexpr std::string_view kAmountHelp =
    " Enter dollar amount including cents, no decimal.  Exit with + or -.";

// The last two are not fields on the screen but the two ways the loop can end.
enum class Field { kKey, kAccount, kDate, kXRef, kDetail, kAmount, kComplete, kEscaped };

FieldEdit EditField(JournalSession& session, int column, const std::string& start,
                    EditorOptions options) {
    // Every field of a line is edited on the session's entry row; only the column differs.
    session.ledger.con.Locate(session.EntryRow, column);
    return FieldEditor(session.ledger, start, options);
}

void PrintOnRow(JournalSession& session, int column, std::string_view text) {
    PrintAt(session.ledger.con, session.EntryRow, column, text);
}

std::string KeyText(int number) {
    return FormatPicture("####", {static_cast<double>(number)});
}

// The stored line becomes the starting texts of the fields that follow.
void TakeStoredLine(JournalSession& session, int key) {
    TransactionRecord record = ReadTransaction(session.ledger.books, key);
    session.line.key = key;
    session.line.storedAccount = TrimAtDoubleBlank(record.AccountField);
    // A record of account 0 counts as no amount, whatever its amount field holds.
    session.line.storedAmount = record.AccountNumber() == 0 ? 0 : record.Amount();
    // These are starting texts only. The line itself is filled as each field is accepted, so Esc
    // on the way loses none of the stored values.
    session.defaults =
        LineDefaults{TrimAtDoubleBlank(record.JournalCode), TrimAtDoubleBlank(record.DateField),
                     TrimAtDoubleBlank(record.CrossReference), TrimAtDoubleBlank(record.Detail),
                     TrimAtDoubleBlank(record.AmountField)};
    // The journal must be set before the highlight is drawn. It also replaces any journal picked
    // by key before the line was chosen.
    session.CurrentJournal = JournalFromCode(session.defaults.journalCode);
    HighlightJournal(session);
    ShowTransactionRow(session);
}

Field TakeKey(JournalSession& session) {
    // Valid keys run from 1 to this count; when it is 0 each number is refused and only Esc leads
    // out.
    int count = session.ledger.books.TransactionCount;
    ShowHelpLine(session.ledger.con, kKeyHelp);
    ShowJournalMessage(session.ledger.con, " Valid Keys = 1 to " + std::to_string(count), false);
    FieldEdit typed = EditField(session, 6, "____", kDigitsOnly);
    if (typed.Escaped()) {
        return Field::kEscaped;
    }
    int key = static_cast<int>(NumberAtStart(typed.text));
    // An empty field reads as 0 and is refused here too.
    if (key < 1 || key > count) {
        ShowJournalMessage(session.ledger.con, " Invalid Key#! Try again.", true);
        return Field::kKey;
    }
    // Prints the number again in four places, set to the right, over the digits as typed.
    PrintOnRow(session, 6, KeyText(key));
    TakeStoredLine(session, key);
    return Field::kAccount;
}

Field TakeAccount(JournalSession& session) {
    ShowHelpLine(session.ledger.con, kAccountHelp);
    // A new line starts blank; a stored one offers its own account, so Enter alone keeps it.
    std::string start = session.EntryMode ? "____" : WithTemplate(session.line.storedAccount, 4);
    FieldEdit typed = EditField(session, 13, start, kDigitsOnly);
    if (typed.Escaped()) {
        // Esc goes back one field. In entry mode no key is asked for, so the account is the first
        // field and Esc leaves the line.
        return session.EntryMode ? Field::kEscaped : Field::kKey;
    }
    int number = static_cast<int>(NumberAtStart(typed.text));
    const ChartOfAccounts& chart = session.ledger.books.chart;
    // A line of account 0 would read as the end of the period's data.
    int slot = number == 0 ? 0 : FindAccount(chart, number);
    // The slot is tested first because 0 is not a place in the chart. An account that is found but
    // is not a detail account gets the same message as an unknown one.
    if (slot == 0 || !IsDetailAccount(chart.Slot(slot))) {
        ShowJournalMessage(session.ledger.con, " Not on File! Try again.", true);
        return Field::kAccount;
    }
    ShowJournalMessage(session.ledger.con, " " + chart.Slot(slot).AccountName, false);
    PrintOnRow(session, 13, KeyText(number));
    session.line.accountNumber = number;
    // Kept with the number so that the account found here need not be looked up again.
    session.line.slot = slot;
    return Field::kDate;
}

Field TakeDate(JournalSession& session) {
    ShowHelpLine(session.ledger.con, kDateHelp);
    // The default date is offered in both modes, and Enter alone takes it if it passes the check
    // below.
    FieldEdit typed = EditField(session, 20, WithTemplate(session.defaults.date, 6), kDigitsOnly);
    if (typed.Escaped()) {
        // Wipes what was typed; the default is unchanged and is offered again when the field is
        // next reached.
        PrintOnRow(session, 20, "______");
        return Field::kAccount;
    }
    if (!IsValidDate(typed.text)) {
        ShowJournalMessage(session.ledger.con, " Invalid date! Try again.", true);
        return Field::kDate;
    }
    // Stored only after the check, so a refused date never reaches the line.
    session.line.date = typed.text;
    PrintOnRow(session, 20, typed.text);
    return Field::kXRef;
}

// A free-text field: Esc prints the template and goes back; an empty text shows the template.
Field TakeText(JournalSession& session, std::string_view help, int column, size_t width,
               const std::string& start, std::string& kept, Field back, Field next) {
    ShowHelpLine(session.ledger.con, help);
    FieldEdit typed = EditField(session, column, WithTemplate(start, width), kAnyText);
    std::string blank(width, '_');
    if (typed.Escaped()) {
        PrintOnRow(session, column, blank);
        return back;
    }
    // The caller passes the line's own member by reference, so this stores the text straight into
    // the session.
    kept = typed.text;
    // Only the display changes for an empty text; what was typed is already kept as it is.
    PrintOnRow(session, column, TrimAtDoubleBlank(typed.text).empty() ? blank : typed.text);
    return next;
}

Field TakeAmount(JournalSession& session) {
    ShowHelpLine(session.ledger.con, kAmountHelp);
    // A stored credit of ten digits is eleven characters with its sign; none of them is cut.
    const std::string& stored = session.defaults.amount;
    // A new line is never offered the default amount. For a stored one the limit grows with the
    // text: 11 characters give 11, while 5 still give the normal 10.
    std::string start = session.EntryMode
                            ? "__________"
                            : WithTemplate(stored, 10, std::max<size_t>(10, stored.size()));
    FieldEdit typed = EditField(session, 65, start, kSignedDigits);
    if (typed.Escaped()) {
        PrintOnRow(session, 65, "__________");
        return Field::kDetail;
    }
    // The line keeps the text as typed, in cents; only the print below divides it.
    session.line.amount = typed.text;
    // Typed 10000 shows as 100.00. The picture is 12 wide, with eight places before the point and
    // one for a trailing minus, and begins a column left of the field.
    PrintOnRow(session, 64, FormatPicture("########.##-", {NumberAtStart(typed.text) / 100}));
    return Field::kComplete;
}

Field TakeField(JournalSession& session, Field field) {
    switch (field) {
        case Field::kKey:
            return TakeKey(session);
        case Field::kAccount:
            return TakeAccount(session);
        case Field::kDate:
            return TakeDate(session);
        case Field::kXRef:
            // Cross reference and detail share one function and differ only in help, place, width,
            // target and neighbours: 6 characters at column 29 here, 24 at column 38 for the
            // detail.
            return TakeText(session, kXRefHelp, 29, 6, session.defaults.xref, session.line.xref,
                            Field::kDate, Field::kDetail);
        case Field::kDetail:
            return TakeText(session, kDetailHelp, 38, 24, session.defaults.detail,
                            session.line.detail, Field::kXRef, Field::kAmount);
        case Field::kAmount:
            return TakeAmount(session);
        default:
            // The two end states pass through unchanged; the loop below stops before it would ask
            // for them.
            return field;
    }
}

}  // namespace

// True means that all fields were accepted and the line is ready for the caller. After false the
// session's line may be partly filled and must not be used as a finished one.
bool EnterJournalLine(JournalSession& session) {
    Field field = Field::kKey;
    if (session.EntryMode) {
        // Clears what the previous line left, including its stored account and amount, which
        // belong to edit mode only.
        session.line = JournalLine{};
        session.line.key = session.NextKey;
        PrintOnRow(session, 6, KeyText(session.NextKey));
        field = Field::kAccount;
    }
    while (field != Field::kComplete && field != Field::kEscaped) {
        // A refused field returns itself, so asking again needs no loop of its own.
        field = TakeField(session, field);
    }
    return field == Field::kComplete;
}

}  // namespace ledger
