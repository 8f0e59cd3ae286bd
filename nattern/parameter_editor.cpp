#include "nattern/parameter_editor.h"

#include <string>

#include "nattern/key_text.h"
#include "nattern/line_settings.h"
#include "nattern/read_line.h"

namespace nattern {
namespace {

constexpr int kEntryColumn = 40;
constexpr int kMessageRow = 20;

void DrawList(Nattern& n) {
    n.con.Clear();
    n.con.Locate(1, 1);
    n.con.TabTo(20);
    n.con.WriteLine("          PARAMETER LIST");
    n.con.TabTo(20);
    n.con.WriteLine("          ==============");
    n.con.Locate(kFirstSettingRow, 1);
    for (const ParameterRow& row : kParameterRows) {
        n.con.TabTo(20);
        n.con.WriteLine(row.label + row.shown(n.LineSettings) + "]:");
    }
    n.con.Locate(15, 1);
    n.con.WriteLine(std::string(60, ' '));
    n.con.Locate(15, 1);
    n.con.TabTo(10);
    n.con.WriteLine("<END> all okay : <cur dwn> entry okay : or overtype then <CR>");
}

void StartMessage(Nattern& n) {
    n.con.Locate(kMessageRow, 1);
    n.con.WriteLine(std::string(60, ' '));
    n.con.Locate(kMessageRow, 1);
    n.con.Tone(100, 3);
}

void RefuseEntry(Nattern& n, int index, const std::string& entry) {
    StartMessage(n);
    if (index == kDuplexIndex) {
        std::string rejected = entry.empty() ? "" : std::string(1, Capital(entry[0]));
        n.con.TabTo(20);
        n.con.Write("*** INVALID ENTRY [" + rejected + "] ... re-enter 'H' or 'F' ***");
        n.con.Locate(kFirstSettingRow + kDuplexIndex, 19);
        n.con.WriteLine(std::string(60, ' '));
        return;
    }
    const ParameterRow& row = kParameterRows[static_cast<size_t>(index)];
    n.con.Write(row.refusal);
    if (row.refusalEndsLine) {
        n.con.screen().NewLine();
    }
}

enum class Next { kField, kConfirm };

// Takes one parameter until its entry is good; `next` says whether to go on with the next one
// or to the confirmation.
Flow EditField(Nattern& n, int index, Next& next) {
    for (;;) {
        n.con.Locate(kFirstSettingRow + index, kEntryColumn);
        LineEntry entry = ReadLine(n);
        if (!entry.flow.GoesOn()) {
            return entry.flow;
        }
        next = Next::kField;
        if (entry.end == EntryEnd::kEndKey) {
            next = Next::kConfirm;
            return Flow::GoOn();
        }
        if (entry.end == EntryEnd::kCursorDown) {
            return Flow::GoOn();
        }
        const ParameterRow& row = kParameterRows[static_cast<size_t>(index)];
        if (!row.store(n.LineSettings, entry.text, n.defaults.extraBaud)) {
            RefuseEntry(n, index, entry.text);
            continue;
        }
        if (index == kXonIndex && entry.text[0] == '@') {
            n.con.Locate(kFirstSettingRow + kXonIndex, kEntryColumn);
            n.con.WriteLine("* disabled *");
            next = Next::kConfirm;
        }
        return Flow::GoOn();
    }
}

// "Y" or "N" at the confirmation; other keys are ignored.
bool Confirmed(Nattern& n) {
    n.con.Locate(15, 1);
    n.con.WriteLine(std::string(70, ' '));
    n.con.Locate(15, 11);
    n.con.Write("These parameters okay? (Y/N) -->");
    for (;;) {
        console::Key key = n.con.WaitKey();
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
        DrawList(n);
        Next next = Next::kField;
        for (int field = 0; field < kSettingsCount && next == Next::kField; ++field) {
            if (Flow flow = EditField(n, field, next); !flow.GoesOn()) {
                return flow;
            }
        }
    } while (!Confirmed(n));
    n.con.Clear();
    return Flow::GoOn();
}

}  // namespace nattern
