/*
 * Runs the two journal choices of the main menu: adding new lines and correcting stored ones. Each
 * choice scans the stored transactions for the running total, draws the screen, then loops over a
 * row advance and one line taken by EnterJournalLine. A finished line is written at once, so
 * leaving has nothing to save and just closes the files. Esc at a line's first field leads to
 * LeaveJournal, which asks for a confirmation while the running total is not zero. A refusal
 * starts the same row again.
 */
#include "ledger/journal/transaction_entry.h"

#include "ledger/data/number_text.h"
#include "ledger/data/transactions.h"
#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/tables.h"
#include "ledger/journal/journal_line.h"

namespace ledger {
namespace {

std::string CurrentCode(const JournalSession& session) {
    // CurrentJournal counts from 1 and must already be wrapped into range, as HighlightJournal
    // leaves it.
    return std::string(JournalTable[static_cast<size_t>(session.CurrentJournal - 1)].code);
}

// The line is filed in the journal chosen at the moment it is written.
TransactionRecord RecordOfLine(const JournalSession& session) {
    const JournalLine& line = session.line;
    return TransactionRecord{std::to_string(line.accountNumber),
                             CurrentCode(session),
                             line.date,
                             line.xref,
                             line.detail,
                             line.amount};
}

void StoreLine(JournalSession& session, int key) {
    WriteTransaction(session.ledger.books, key, RecordOfLine(session));
    session.RunningTotal += NumberAtStart(session.line.amount);
    ShowRunningTotal(session);
}

// One new line; false when the user leaves instead.
bool EnterNewLine(JournalSession& session) {
    for (;;) {
        if (EnterJournalLine(session)) {
            const JournalLine& line = session.line;
            // The finished line becomes the starting texts of the next one, so Enter repeats a
            // field.
            session.defaults =
                LineDefaults{CurrentCode(session), line.date, line.xref, line.detail, line.amount};
            StoreLine(session, session.NextKey);
            session.ledger.books.NoTransactions = false;
            ++session.NextKey;
            return true;
        }
        PrintAt(session.ledger.con, session.EntryRow, 13, "____");
        if (LeaveJournal(session)) {
            return false;
        }
    }
}

// One corrected line; false when the user leaves instead.
bool CorrectLine(JournalSession& session) {
    for (;;) {
        if (EnterJournalLine(session)) {
            // The old amount goes out before StoreLine adds the new one: with a total of 0,
            // changing 5000 to 7500 gives 2500.
            session.RunningTotal -= session.line.storedAmount;
            StoreLine(session, session.line.key);
            return true;
        }
        PrintAt(session.ledger.con, session.EntryRow, 6, "____");
        if (LeaveJournal(session)) {
            return false;
        }
    }
}

void CloseJournal(JournalSession& session) {
    ShowJournalMessage(session.ledger.con, "", false);
    session.ledger.books.CloseAllFiles();
}

}  // namespace

void EnterTransactions(Ledger& ledger) {
    JournalSession session(ledger);
    session.RunningTotal = ScanTransactions(ledger.books);
    session.NextKey = ledger.books.TransactionCount + 1;
    DrawJournalScreen(session);
    session.CurrentJournal = 1;
    // Declared after the session, so it is destroyed first and the key handlers go while the
    // session still exists.
    JournalKeys keys(session);
    // One above the first entry row, because the loop advances before it takes a line.
    session.EntryRow = 14;
    do {
        HighlightJournal(session);
        AdvanceEntryRow(session);
        session.EntryMode = true;
    } while (EnterNewLine(session));
    CloseJournal(session);
}

void EditTransactions(Ledger& ledger) {
    JournalSession session(ledger);
    session.RunningTotal = ScanTransactions(ledger.books);
    // An absent file and an empty one both end here, before anything of the journal screen is
    // drawn.
    if (ledger.books.transactions.Length() == 0) {
        ErrorMessage(ledger, "No transactions of file.");
        DiscardEmptyTransactions(ledger.books);
        ledger.books.NoTransactions = true;
        return;
    }
    DrawJournalScreen(session);
    JournalKeys keys(session);
    session.EntryRow = 14;
    do {
        AdvanceEntryRow(session);
        session.EntryMode = false;
    } while (CorrectLine(session));
    CloseJournal(session);
}

bool LeaveJournal(JournalSession& session) {
    // Whole cents add up exactly in a double, so debits and credits that balance give exactly 0.
    if (session.RunningTotal == 0) {
        return true;
    }
    Ledger& ledger = session.ledger;
    ShowJournalMessage(ledger.con, " Total NOT 0.00!  Exit? ", true);
    // The question fills columns 5 to 28, so the answer stands in the same reversed cell, just
    // behind it.
    ledger.con.Locate(23, 30);
    if (ChoiceKey(ledger, "YyNn", '_', true) == 'Y') {
        return true;
    }
    ShowJournalMessage(ledger.con, "", false);
    return false;
}

}  // namespace ledger
