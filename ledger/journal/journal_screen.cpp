/*
 * Draws the journal screen on rows 4 to 24 and keeps its changing parts up to date: the
 * highlighted journal, the help line, the message cell, the running total and the entry rows. The
 * functions share a JournalSession, whose CurrentJournal, EntryRow and RunningTotal decide what is
 * shown. DrawJournalScreen comes first, since the others print over fixed columns of its frame.
 * Each box row is 73 columns between its edges, so a changed text must keep that width or the
 * right edge moves away from column 77.
 */
#include "ledger/journal/journal_screen.h"

#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"
#include "ledger/frame/tables.h"

namespace ledger {
namespace {

// The box characters are single bytes of code page 437, so one byte fills one screen column.
constexpr char kBar = '\xB3';
constexpr int kJournalCount = static_cast<int>(JournalTable.size());

std::string Repeat(char c, int count) {
    return std::string(static_cast<size_t>(count), c);
}

// A box row from column 1: two blanks, the left edge, the inside, the right edge.
std::string BoxRow(char left, std::string_view inside, char right) {
    return "  " + std::string(1, left) + std::string(inside) + std::string(1, right);
}

void DrawBoxRow(console::Console& con, int row, char left, std::string_view inside, char right) {
    PrintAt(con, row, 1, BoxRow(left, inside, right));
}

// A row whose inside holds one reverse-video text between single blanks.
void DrawTitledRow(console::Console& con, int row, std::string_view reversed) {
    // The whole row goes out in the normal colour first. The text is then printed again in reverse
    // at column 5, behind two blanks, the edge and one more blank.
    DrawBoxRow(con, row, kBar, " " + std::string(reversed) + " ", kBar);
    PrintAt(con, row, 5, reversed, 0, 7);
}

// The codes must stand at the row and column JournalTable gives them, because HighlightJournal
// prints them again there. CK, for example, is 25 characters into the text, which puts it at
// column 29.
void DrawJournalNames(console::Console& con) {
    DrawBoxRow(con, 7, kBar,
               "  CR - Cash Receipts     CK - Cheque Register       PR - Payroll         ", kBar);
    DrawBoxRow(con, 8, kBar,
               "  CP - Cash Paid Out     AR - Accounts Receivable   JE - Journal Entries ", kBar);
    DrawBoxRow(con, 9, kBar,
               "  DE - Deposits          AP - Accounts Payable      OT - Other           ", kBar);
}

void DrawColumnTitles(console::Console& con) {
    const std::string titles =
        " Key# \xBA GLNo \xBA  Date  \xBA  XRef  \xBA"
        "    Transaction Detail    \xBA   Amount   ";
    DrawTitledRow(con, 13, titles);
}

// Row 23: the message cell, the two indicator cells and the total cell.
void DrawStatusRow(console::Console& con) {
    // The cells are 32, 8, 8 and 22 columns wide with three bars between them, 73 in all.
    // DrawTotalsFrame uses the same widths, so its joints meet these bars.
    std::string inside = " " + Repeat(' ', 30) + " " + kBar + " " + Repeat(' ', 6) + " " + kBar +
                         " " + Repeat(' ', 6) + " " + kBar + " " + Repeat(' ', 7) + Repeat(' ', 14);
    DrawBoxRow(con, 23, kBar, inside, kBar);
    PrintAt(con, 23, 5, " Use F1/F2 to change Journal  ", 0, 7);
    PrintAt(con, 23, 38, Repeat(' ', 6), 0, 7);
    PrintAt(con, 23, 47, Repeat(' ', 6), 0, 7);
    PrintAt(con, 23, 56, " Total ", 0, 7);
}

void DrawTotalsFrame(console::Console& con, int row, char left, char joint, char right, char line) {
    std::string inside = Repeat('\xC4', 32) + joint + Repeat('\xC4', 8) + joint +
                         Repeat('\xC4', 8) + joint + Repeat(line, 22);
    DrawBoxRow(con, row, left, inside, right);
}

}  // namespace

// The handlers hold a reference to the session, so it must outlive this object. They just step
// CurrentJournal by one and leave the wrap at either end to HighlightJournal.
JournalKeys::JournalKeys(JournalSession& session) : con_(session.ledger.con) {
    con_.TrapKey(console::scan::kF1, [&session] {
        ++session.CurrentJournal;
        HighlightJournal(session);
    });
    con_.TrapKey(console::scan::kF2, [&session] {
        --session.CurrentJournal;
        HighlightJournal(session);
    });
    con_.EnableTraps(true);
}

JournalKeys::~JournalKeys() {
    con_.EnableTraps(false);
    // The handlers refer to the session, which ends with this.
    con_.TrapKey(console::scan::kF1, nullptr);
    con_.TrapKey(console::scan::kF2, nullptr);
}

void DrawJournalScreen(JournalSession& session) {
    console::Console& con = session.ledger.con;
    DrawBoxRow(con, 4, '\xDA', Repeat('\xC4', 73), '\xBF');
    DrawTitledRow(con, 5, Repeat(' ', 32) + "Journal" + Repeat(' ', 32));
    DrawBoxRow(con, 6, '\xC3', Repeat('\xC4', 73), '\xB4');
    DrawJournalNames(con);
    DrawBoxRow(con, 10, '\xC6', Repeat('\xCD', 73), '\xB5');
    DrawBoxRow(con, 11, kBar, Repeat(' ', 73), kBar);
    DrawBoxRow(con, 12, '\xC6', Repeat('\xCD', 73), '\xB5');
    DrawColumnTitles(con);
    DrawBoxRow(con, 14, '\xC3', Repeat('\xC4', 73), '\xB4');
    for (int row = 15; row <= 21; ++row) {
        DrawEmptyEntryRow(con, row);
    }
    DrawTotalsFrame(con, 22, '\xC3', '\xC2', '\xB4', '\xC4');
    DrawStatusRow(con);
    DrawTotalsFrame(con, 24, '\xC0', '\xC1', '\xD9', '\xCD');
    // The total comes after DrawStatusRow, which fills its cell with blanks.
    ShowRunningTotal(session);
}

void HighlightJournal(JournalSession& session) {
    console::Console& con = session.ledger.con;
    int row = con.Row();
    int column = con.Column();
    // The remainder of a negative number is negative in C++, so the count is added before the
    // second remainder. With nine journals, 10 becomes 1, and 0 gives -1, then 8, then 9.
    session.CurrentJournal =
        ((session.CurrentJournal - 1) % kJournalCount + kJournalCount) % kJournalCount + 1;
    for (int j = 1; j <= kJournalCount; ++j) {
        const Journal& journal = JournalTable[static_cast<size_t>(j - 1)];
        int foreground = j == session.CurrentJournal ? 15 : 7;
        PrintAt(con, journal.row, journal.column, journal.code, foreground, 0);
    }
    // A trap can fire in the middle of a prompt, so the cursor goes back to where that prompt had
    // it. The colour is not saved but set to 7 on 0.
    con.Locate(row, column);
    con.SetColour(7, 0);
}

int JournalFromCode(std::string_view code) {
    // The loop stops before the last journal, which is the result when no code matches exactly;
    // "cr" and "C" both end there.
    for (int j = 1; j < kJournalCount; ++j) {
        if (code == JournalTable[static_cast<size_t>(j - 1)].code) {
            return j;
        }
    }
    return kJournalCount;
}

void ShowHelpLine(console::Console& con, std::string_view text) {
    std::string line(text.substr(0, 70));
    // Padding to 70 columns wipes the rest of a longer earlier text.
    line.resize(70, ' ');
    PrintAt(con, 11, 5, line, 15, 0);
}

void ShowJournalMessage(console::Console& con, std::string_view text, bool beep) {
    // The two backslashes and the 28 blanks between them make a text field of 30 columns, which
    // cuts longer texts and pads shorter ones.
    std::string cell = FormatPicture("\\" + Repeat(' ', 28) + "\\", {std::string(text)});
    PrintAt(con, 23, 5, cell, 0, 7);
    if (beep) {
        con.Beep();
    }
}

void ShowRunningTotal(JournalSession& session) {
    // The total is kept in cents. The picture is 12 columns wide with the sign last, so -12345
    // shows as "     123.45-".
    PrintAt(session.ledger.con, 23, 64, FormatPicture("########.##-", {session.RunningTotal / 100}),
            0, 7);
}

void DrawEmptyEntryRow(console::Console& con, int row) {
    std::string inside =
        "  ____   ____   ______   ______   " + Repeat('_', 24) + "   " + Repeat('_', 10) + "  ";
    DrawBoxRow(con, row, kBar, inside, kBar);
}

void AdvanceEntryRow(JournalSession& session) {
    ++session.EntryRow;
    if (session.EntryRow != 22) {
        return;
    }
    console::Console& con = session.ledger.con;
    uint16_t segment = session.ledger.VideoSegment;
    // Going from the top down, each row is read before the next pass overwrites it. The copy
    // starts at column 6, since the left edge is the same on each row.
    for (int row = 16; row <= 21; ++row) {
        for (int column = 6; column <= 80; ++column) {
            int from = console::TextScreen::CellOffset(row, column);
            int to = console::TextScreen::CellOffset(row - 1, column);
            con.PokeByte(segment, to, con.PeekByte(segment, from));
            // The attribute byte follows its character byte, so colours move with the text.
            con.PokeByte(segment, to + 1, con.PeekByte(segment, from + 1));
        }
    }
    DrawEmptyEntryRow(session.ledger.con, 21);
    session.EntryRow = 21;
}

void ShowTransactionRow(JournalSession& session) {
    console::Console& con = session.ledger.con;
    int row = session.EntryRow;
    const LineDefaults& stored = session.defaults;
    PrintAt(con, row, 13, WithTemplate(session.line.storedAccount, 4));
    PrintAt(con, row, 20, stored.date);
    PrintAt(con, row, 29, WithTemplate(stored.xref, 6));
    PrintAt(con, row, 38, WithTemplate(stored.detail, 24));
    // The cut at 11 leaves room for a sign before ten digits. "-12345" becomes "-12345_____",
    // while an empty amount gives just the ten underscores.
    PrintAt(con, row, 65, WithTemplate(stored.amount, 10, 11));
}

std::string WithTemplate(std::string_view text, size_t width, size_t cut) {
    return (std::string(text) + std::string(width, '_')).substr(0, cut);
}

}  // namespace ledger
