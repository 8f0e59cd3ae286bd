#pragma once

#include <string>
#include <string_view>

#include "ledger/frame/ledger_state.h"

namespace ledger {

// The starting texts of the next line's fields.
struct LineDefaults {
    std::string journalCode;
    std::string date;
    std::string xref;
    std::string detail;
    std::string amount;
};

// The line being typed, field by field.
struct JournalLine {
    int key = 0;
    int accountNumber = 0;
    int slot = 0;
    std::string date;
    std::string xref;
    std::string detail;
    std::string amount;
    // Correcting: the stored account text and the stored amount as the running total counted it.
    std::string storedAccount;
    double storedAmount = 0;
};

// What the journal screen keeps while choice 1 or 2 runs.
struct JournalSession {
    explicit JournalSession(Ledger& owner) : ledger(owner) {}

    Ledger& ledger;
    int CurrentJournal = 1;  // 1..9, index into JournalTable + 1
    int EntryRow = 14;       // 15..21 once a line is taken
    bool EntryMode = true;
    LineDefaults defaults;
    JournalLine line;
    double RunningTotal = 0;  // cents
    int NextKey = 1;
};

// F1 (next journal) and F2 (previous journal) act at every prompt while this lives.
class JournalKeys {
  public:
    explicit JournalKeys(JournalSession& session);
    ~JournalKeys();
    JournalKeys(const JournalKeys&) = delete;
    JournalKeys& operator=(const JournalKeys&) = delete;

  private:
    console::Console& con_;
};

// Rows 4 to 24 of the journal screen, then the running total.
void DrawJournalScreen(JournalSession& session);
// Wraps CurrentJournal into 1..9 and redraws the nine codes, the current one bright; the
// cursor and the prompt under it are left as they were.
void HighlightJournal(JournalSession& session);
// The journal of a stored code; any code that is none of the first eight is OT.
int JournalFromCode(std::string_view code);

void ShowHelpLine(console::Console& con, std::string_view text);
// The message cell at row 23, column 5; an empty text blanks it.
void ShowJournalMessage(console::Console& con, std::string_view text, bool beep);
void ShowRunningTotal(JournalSession& session);

// The next entry row; past row 21 the area scrolls up by one and row 21 is empty again.
void AdvanceEntryRow(JournalSession& session);
void DrawEmptyEntryRow(console::Console& con, int row);
// A stored line being corrected, from the starting texts of its fields.
void ShowTransactionRow(JournalSession& session);

// The text followed by a template of underscores, cut (to the template's width unless told):
// a field's starting text.
std::string WithTemplate(std::string_view text, size_t width, size_t cut);
inline std::string WithTemplate(std::string_view text, size_t width) {
    return WithTemplate(text, width, width);
}

}  // namespace ledger
