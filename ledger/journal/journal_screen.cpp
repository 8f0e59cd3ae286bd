#include "ledger/journal/journal_screen.h"

#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"
#include "ledger/frame/tables.h"

namespace ledger {
namespace {

constexpr char kBar = '\xB3';
constexpr int kJournalCount = static_cast<int>(JournalTable.size());

std::string Repeat(char c, int count) {
    return std::string(static_cast<size_t>(count), c);
}

// A box row from column 1: two blanks, the left edge, the inside, the right edge.
std::string BoxRow(char left, std::string_view inside, char right) {
    return "  " + std::string(1, left) + std::string(inside) + std::string(1, right);
}

void DrawBoxRow(Ledger& ledger, int row, char left, std::string_view inside, char right) {
    PrintAt(ledger, row, 1, BoxRow(left, inside, right));
}

// A row whose inside holds one reverse-video text between single blanks.
void DrawTitledRow(Ledger& ledger, int row, std::string_view reversed) {
    DrawBoxRow(ledger, row, kBar, " " + std::string(reversed) + " ", kBar);
    PrintAt(ledger, row, 5, reversed, 0, 7);
}

void DrawJournalNames(Ledger& ledger) {
    DrawBoxRow(ledger, 7, kBar,
               "  CR - Cash Receipts     CK - Cheque Register       PR - Payroll         ", kBar);
    DrawBoxRow(ledger, 8, kBar,
               "  CP - Cash Paid Out     AR - Accounts Receivable   JE - Journal Entries ", kBar);
    DrawBoxRow(ledger, 9, kBar,
               "  DE - Deposits          AP - Accounts Payable      OT - Other           ", kBar);
}

void DrawColumnTitles(Ledger& ledger) {
    const std::string titles =
        " Key# \xBA GLNo \xBA  Date  \xBA  XRef  \xBA"
        "    Transaction Detail    \xBA   Amount   ";
    DrawTitledRow(ledger, 13, titles);
}

// Row 23: the message cell, the two indicator cells and the total cell.
void DrawStatusRow(Ledger& ledger) {
    std::string inside = " " + Repeat(' ', 30) + " " + kBar + " " + Repeat(' ', 6) + " " + kBar +
                         " " + Repeat(' ', 6) + " " + kBar + " " + Repeat(' ', 7) + Repeat(' ', 14);
    DrawBoxRow(ledger, 23, kBar, inside, kBar);
    PrintAt(ledger, 23, 5, " Use F1/F2 to change Journal  ", 0, 7);
    PrintAt(ledger, 23, 38, Repeat(' ', 6), 0, 7);
    PrintAt(ledger, 23, 47, Repeat(' ', 6), 0, 7);
    PrintAt(ledger, 23, 56, " Total ", 0, 7);
}

void DrawTotalsFrame(Ledger& ledger, int row, char left, char joint, char right, char line) {
    std::string inside = Repeat('\xC4', 32) + joint + Repeat('\xC4', 8) + joint +
                         Repeat('\xC4', 8) + joint + Repeat(line, 22);
    DrawBoxRow(ledger, row, left, inside, right);
}

}  // namespace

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
    Ledger& ledger = session.ledger;
    DrawBoxRow(ledger, 4, '\xDA', Repeat('\xC4', 73), '\xBF');
    DrawTitledRow(ledger, 5, Repeat(' ', 32) + "Journal" + Repeat(' ', 32));
    DrawBoxRow(ledger, 6, '\xC3', Repeat('\xC4', 73), '\xB4');
    DrawJournalNames(ledger);
    DrawBoxRow(ledger, 10, '\xC6', Repeat('\xCD', 73), '\xB5');
    DrawBoxRow(ledger, 11, kBar, Repeat(' ', 73), kBar);
    DrawBoxRow(ledger, 12, '\xC6', Repeat('\xCD', 73), '\xB5');
    DrawColumnTitles(ledger);
    DrawBoxRow(ledger, 14, '\xC3', Repeat('\xC4', 73), '\xB4');
    for (int row = 15; row <= 21; ++row) {
        DrawEmptyEntryRow(ledger, row);
    }
    DrawTotalsFrame(ledger, 22, '\xC3', '\xC2', '\xB4', '\xC4');
    DrawStatusRow(ledger);
    DrawTotalsFrame(ledger, 24, '\xC0', '\xC1', '\xD9', '\xCD');
    ShowRunningTotal(session);
}

void HighlightJournal(JournalSession& session) {
    Ledger& ledger = session.ledger;
    int row = ledger.con.Row();
    int column = ledger.con.Column();
    session.CurrentJournal =
        ((session.CurrentJournal - 1) % kJournalCount + kJournalCount) % kJournalCount + 1;
    for (int j = 1; j <= kJournalCount; ++j) {
        const Journal& journal = JournalTable[static_cast<size_t>(j - 1)];
        int foreground = j == session.CurrentJournal ? 15 : 7;
        PrintAt(ledger, journal.row, journal.column, journal.code, foreground, 0);
    }
    ledger.con.Locate(row, column);
    ledger.con.SetColour(7, 0);
}

int JournalFromCode(std::string_view code) {
    for (int j = 1; j < kJournalCount; ++j) {
        if (code == JournalTable[static_cast<size_t>(j - 1)].code) {
            return j;
        }
    }
    return kJournalCount;
}

void ShowHelpLine(Ledger& ledger, std::string_view text) {
    std::string line(text.substr(0, 70));
    line.resize(70, ' ');
    PrintAt(ledger, 11, 5, line, 15, 0);
}

void ShowJournalMessage(Ledger& ledger, std::string_view text, bool beep) {
    std::string cell = FormatPicture("\\" + Repeat(' ', 28) + "\\", {std::string(text)});
    PrintAt(ledger, 23, 5, cell, 0, 7);
    if (beep) {
        ledger.con.Beep();
    }
}

void ShowRunningTotal(JournalSession& session) {
    PrintAt(session.ledger, 23, 64, FormatPicture("########.##-", {session.RunningTotal / 100}), 0,
            7);
}

void DrawEmptyEntryRow(Ledger& ledger, int row) {
    std::string inside =
        "  ____   ____   ______   ______   " + Repeat('_', 24) + "   " + Repeat('_', 10) + "  ";
    DrawBoxRow(ledger, row, kBar, inside, kBar);
}

void AdvanceEntryRow(JournalSession& session) {
    ++session.EntryRow;
    if (session.EntryRow != 22) {
        return;
    }
    console::Console& con = session.ledger.con;
    uint16_t segment = session.ledger.VideoSegment;
    for (int row = 16; row <= 21; ++row) {
        for (int column = 6; column <= 80; ++column) {
            int from = console::TextScreen::CellOffset(row, column);
            int to = console::TextScreen::CellOffset(row - 1, column);
            con.PokeByte(segment, to, con.PeekByte(segment, from));
            con.PokeByte(segment, to + 1, con.PeekByte(segment, from + 1));
        }
    }
    DrawEmptyEntryRow(session.ledger, 21);
    session.EntryRow = 21;
}

void ShowTransactionRow(JournalSession& session) {
    Ledger& ledger = session.ledger;
    int row = session.EntryRow;
    const LineDefaults& stored = session.defaults;
    PrintAt(ledger, row, 13, WithTemplate(session.line.StoredAccount, 4));
    PrintAt(ledger, row, 20, stored.Date);
    PrintAt(ledger, row, 29, WithTemplate(stored.XRef, 6));
    PrintAt(ledger, row, 38, WithTemplate(stored.Detail, 24));
    PrintAt(ledger, row, 65, WithTemplate(stored.Amount, 10, 11));
}

std::string WithTemplate(std::string_view text, size_t width, size_t cut) {
    return (std::string(text) + std::string(width, '_')).substr(0, cut);
}

}  // namespace ledger
