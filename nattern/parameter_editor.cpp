/*
 * Lets the user walk down the parameter list and change the settings in place. EditLineSettings
 * draws the list, takes the fields in order through EditField and asks Confirmed; an N starts over
 * with a fresh list. Each good entry is stored at once in the run's settings, so the redrawn list
 * shows it and neither N nor an early return undoes it. The table of rows supplies the text, check
 * and store for each field, and its order must match the screen rows.
 */
#include "nattern/parameter_editor.h"

#include <string>

#include "nattern/key_text.h"
#include "nattern/line_settings.h"
#include "nattern/read_line.h"

namespace nattern {
namespace {

constexpr int kEntryColumn = 40;
constexpr int kMessageRow = 20;

void DrawList(console::Console& con, const LineSettings& settings) {
    con.Clear();
    con.Locate(1, 1);
    con.TabTo(20);
    con.WriteLine("          PARAMETER LIST");
    con.TabTo(20);
    con.WriteLine("          ==============");
    con.Locate(kFirstSettingRow, 1);
    for (const ParameterRow& row : kParameterRows) {
        con.TabTo(20);
        con.WriteLine(row.label + row.shown(settings) + "]:");
    }
    con.Locate(15, 1);
    con.WriteLine(std::string(60, ' '));
    con.Locate(15, 1);
    con.TabTo(10);
    con.WriteLine("<END> all okay : <cur dwn> entry okay : or overtype then <CR>");
}

void StartMessage(console::Console& con) {
    con.Locate(kMessageRow, 1);
    // Blanks the row first, since the end of a longer earlier message would otherwise show behind
    // a shorter one.
    con.WriteLine(std::string(60, ' '));
    con.Locate(kMessageRow, 1);
    con.Tone(100, 3);
}

void RefuseEntry(console::Console& con, int index, const std::string& entry) {
    StartMessage(con);
    if (index == kDuplexIndex) {
        std::string rejected = entry.empty() ? "" : std::string(1, Capital(entry[0]));
        con.TabTo(20);
        con.Write("*** INVALID ENTRY [" + rejected + "] ... re-enter 'H' or 'F' ***");
        // The duplex row is 4 + 4 = 8; it is blanked from column 19 to 78, label included.
        con.Locate(kFirstSettingRow + kDuplexIndex, 19);
        con.WriteLine(std::string(60, ' '));
        return;
    }
    const ParameterRow& row = kParameterRows[static_cast<size_t>(index)];
    con.Write(row.refusal);
    if (row.refusalEndsLine) {
        con.screen().NewLine();
    }
}

enum class Next { kField, kConfirm };

// Takes one parameter until its entry is good; `next` says whether to go on with the next one
// or to the confirmation.
Flow EditField(Nattern& n, int index, Next& next) {
    for (;;) {
        // Field 0 is on row 4 and field 7 on row 11, as DrawList wrote them; a refused entry comes
        // back to the same row.
        n.con.Locate(kFirstSettingRow + index, kEntryColumn);
        LineEntry entry = ReadLine(n);
        if (!entry.flow.GoesOn()) {
            return entry.flow;
        }
        next = Next::kField;
        // Neither this key nor cursor down stores the text typed so far: the setting keeps its
        // value.
        if (entry.end == EntryEnd::kEndKey) {
            next = Next::kConfirm;
            return Flow::GoOn();
        }
        if (entry.end == EntryEnd::kCursorDown) {
            return Flow::GoOn();
        }
        const ParameterRow& row = kParameterRows[static_cast<size_t>(index)];
        if (!row.store(n.LineSettings, entry.text, n.defaults.extraBaud)) {
            RefuseEntry(n.con, index, entry.text);
            continue;
        }
        // Reading text[0] is defined even for an empty entry, where it yields the null character.
        if (index == kXonIndex && entry.text[0] == '@') {
            n.con.Locate(kFirstSettingRow + kXonIndex, kEntryColumn);
            n.con.WriteLine("* disabled *");
            next = Next::kConfirm;
        }
        return Flow::GoOn();
    }
}

// "Y" or "N" at the confirmation; other keys are ignored.
bool Confirmed(console::Console& con) {
    con.Locate(15, 1);
    con.WriteLine(std::string(70, ' '));
    con.Locate(15, 11);
    con.Write("These parameters okay? (Y/N) -->");
    for (;;) {
        console::Key key = con.WaitKey();
        if (IsLetterKey(key, 'Y')) {
            return true;
        }
        if (IsLetterKey(key, 'N')) {
            return false;
        }
    }
}

}  // namespace

Flow EditLineSettings(Nattern& n) {
    do {
        DrawList(n.con, n.LineSettings);
        Next next = Next::kField;
        // The End key stops the loop early by way of kConfirm; otherwise it runs through field 7.
        for (int field = 0; field < kSettingsCount && next == Next::kField; ++field) {
            if (Flow flow = EditField(n, field, next); !flow.GoesOn()) {
                return flow;
            }
        }
    } while (!Confirmed(n.con));
    n.con.Clear();
    return Flow::GoOn();
}

}  // namespace nattern
