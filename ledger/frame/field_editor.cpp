/*
 * Reads a field or a single choice at the cursor while keeping the clock on screen current. For a
 * field, an Editor draws the buffer and repeats Step, which waits for a key and passes it to
 * Handle; Handle moves, stores a character through Accept, or names the way the edit ends. Finish
 * then cuts the text, adds a sign and redraws the cells. ChoiceKey shares the timed wait but keeps
 * no buffer. Both take their place from the cursor on entry, so the caller must position it first.
 */
#include "ledger/frame/field_editor.h"

#include <algorithm>
#include <optional>

#include "dos/letter_case.h"
#include "ledger/frame/messages.h"

namespace ledger {
namespace {

// Waits for a key no longer than the next minute, so that the clock is redrawn on time; nothing
// when the minute came first.
std::optional<console::Key> NextKeyOrMinute(console::Console& con) {
    console::LocalTime now = con.LocalNow();
    // At 58.25 seconds past the minute this gives 2 * 1000 - 25 * 10 = 1750 ms. The floor of 1
    // below keeps the deadline ahead of now even if the clock reports second 60.
    console::Millis toNextMinute = (60 - now.second) * 1000 - now.hundredths * 10;
    return con.WaitKeyUntil(con.Now() + std::max<console::Millis>(1, toNextMinute));
}

// Positions count from 1, and length_ + 1 is the end position just past the field. The buffer
// keeps its size until Finish, so each position up to length_ always has a character behind it.
class Editor {
  public:
    Editor(Ledger& ledger, std::string buffer, EditorOptions options)
        : ledger_(ledger),
          buffer_(std::move(buffer)),
          options_(options),
          column_(ledger.con.Column()),
          length_(static_cast<int>(buffer_.size())) {}

    FieldEdit Run() {
        ledger_.con.SetColour(15, 0);
        // The cell left of the field is reserved for a minus sign and starts out blank, so a field
        // needs a free column before it.
        ledger_.con.Locate(ledger_.con.Row(), column_ - 1);
        ledger_.con.Write(" ");
        ledger_.con.Write(buffer_);
        ledger_.con.Locate(ledger_.con.Row(), column_);
        for (;;) {
            if (std::optional<FieldEnd> end = Step()) {
                return {Finish(*end == FieldEnd::kMinus), *end};
            }
        }
    }

  private:
    // The character shown for position p: blank past the end and in place of an underscore.
    char Shown(int p, bool asHeld) const {
        // The end position has no character in the buffer, so it must be caught before the index
        // below.
        if (p > length_) {
            return ' ';
        }
        char c = buffer_[static_cast<size_t>(p - 1)];
        return !asHeld && c == '_' ? ' ' : c;
    }

    // Leaves the cursor one cell further on and the colours changed; a caller that goes on to wait
    // must set both again.
    void PrintCell(int p, bool asHeld, int foreground, int background) {
        ledger_.con.Locate(row_, column_ + p - 1);
        ledger_.con.SetColour(foreground, background);
        ledger_.con.Write(std::string(1, Shown(p, asHeld)));
    }

    // One pass: draw the cursor cell, refresh the clock, wait, handle. No value means the edit
    // goes on, whether a key was used up or the minute ran out.
    std::optional<FieldEnd> Step() {
        PrintCell(position_, false, 0, 7);
        ledger_.con.Locate(row_, column_ + position_ - 1);
        ledger_.con.SetColour(15, 0);
        ClockText(ledger_.con, ledger_.clock);
        if (ledger_.menuChoice == 1 || ledger_.menuChoice == 2) {
            StatusIndicators(ledger_.con);
        }
        std::optional<console::Key> key = NextKeyOrMinute(ledger_.con);
        if (!key) {
            return std::nullopt;
        }
        return Handle(*key);
    }

    // How the edit ends when the key finishes it.
    std::optional<FieldEnd> Handle(console::Key key) {
        // Moving back erases nothing in the buffer; the characters passed over are dropped in
        // Finish, and only if something was typed.
        bool backward = key.code == console::kBackspace ||
                        (key.IsExtended() && key.scan == console::scan::kShiftTab);
        if (backward) {
            if (position_ > 1) {
                // Puts back the underscore that the cursor cell showed as a blank.
                PrintCell(position_, true, 15, 0);
                --position_;
            }
            return std::nullopt;
        }
        // Tested after Shift-Tab, the one extended key with a use here, so that the switch sees
        // plain characters only.
        if (key.IsExtended()) {
            return std::nullopt;
        }
        switch (key.code) {
            case console::kTab:
                if (position_ <= length_) {
                    PrintCell(position_, true, 15, 0);
                    ++position_;
                }
                return std::nullopt;
            case console::kEnter:
                return FieldEnd::kEnter;
            case console::kEsc:
                return FieldEnd::kEsc;
            // Taken in every field, so neither sign can be typed as text, even where any character
            // is accepted.
            case '+':
                return FieldEnd::kPlus;
            case '-':
                return FieldEnd::kMinus;
            default:
                Accept(key.code);
                return std::nullopt;
        }
    }

    void Accept(uint8_t code) {
        if (code < 32 || code > 127) {
            return;
        }
        char c = static_cast<char>(code);
        // digitsOnly wins over the other options. With neither it nor anyCharacter set, the field
        // takes nothing.
        if (options_.digitsOnly) {
            if (c < '0' || c > '9') {
                return;
            }
        } else {
            if (options_.upperCase) {
                c = dos::ToUpper(c);
            }
            if (!options_.anyCharacter) {
                return;
            }
        }
        // At the end position the last character is replaced again.
        int p = std::min(position_, length_);
        // In a field of eight, ABCDEFGHXY puts X and then Y in place 8 and leaves ABCDEFGY. The
        // buffer must not be empty, or p - 1 is no valid index.
        buffer_[static_cast<size_t>(p - 1)] = c;
        PrintCell(p, true, 15, 0);
        position_ = std::min(p + 1, length_ + 1);
        changed_ = true;
    }

    std::string Finish(bool minus) {
        if (changed_) {
            // Typing makes the cursor the end of the text: in ABCD, two Tabs and X leave position_
            // at 4, so ABX remains. An untouched value is not cut here.
            buffer_.resize(static_cast<size_t>(position_ - 1));
        }
        buffer_ = buffer_.substr(0, buffer_.find('_'));
        int start = column_;
        if (options_.isSigned && minus) {
            // A stored credit offered again already carries its sign; it is not signed twice.
            if (!buffer_.starts_with('-')) {
                buffer_.insert(0, "-");
            }
            // The sign goes in the reserved cell, so that the digits stay in their columns.
            start = column_ - 1;
        } else if (options_.isSigned) {
            ledger_.con.Locate(row_, column_ - 1);
            ledger_.con.SetColour(15, 0);
            ledger_.con.Write(" ");
        }
        int length = static_cast<int>(buffer_.size());
        // With ten places and "-1234", 1 + (10 - 5 + 1) = 7 blanks follow. Even a full field gets
        // one, which clears the cursor cell at the end position.
        int blanks = 1 + (length < length_ ? length_ - length + 1 : 0);
        ledger_.con.Locate(row_, start);
        ledger_.con.SetColour(15, 0);
        ledger_.con.Write(buffer_ + std::string(static_cast<size_t>(blanks), ' '));
        ledger_.con.SetColour(7, 0);
        return buffer_;
    }

    Ledger& ledger_;
    std::string buffer_;
    EditorOptions options_;
    // Members are initialised in the order declared here, so ledger_ must stay above row_, and
    // buffer_ above length_.
    int row_ = ledger_.con.Row();
    int column_;
    int length_;
    int position_ = 1;
    // Set only by Accept; moving the cursor alone leaves the value whole.
    bool changed_ = false;
};

}  // namespace

FieldEdit FieldEditor(Ledger& ledger, std::string buffer, EditorOptions options) {
    return Editor(ledger, std::move(buffer), options).Run();
}

char ChoiceKey(Ledger& ledger, std::string_view allowed, char defaultKey, bool upperCase) {
    int row = ledger.con.Row();
    int column = ledger.con.Column();
    PrintAt(ledger.con, row, column, std::string(1, defaultKey), 0, 7);
    ledger.con.Locate(row, column);
    for (;;) {
        ClockText(ledger.con, ledger.clock);
        std::optional<console::Key> key = NextKeyOrMinute(ledger.con);
        if (!key || key->IsExtended()) {
            continue;
        }
        char answer = static_cast<char>(key->code);
        // Enter returns the default as it stands, without the test against `allowed` or the change
        // of case. With a blank default it is tested like other keys.
        if (key->code == console::kEnter && defaultKey != ' ') {
            answer = defaultKey;
        } else if (allowed.find(answer) == std::string_view::npos) {
            continue;
        } else if (upperCase) {
            // The case changes after the test, so `allowed` must list both cases, as in "YyNn".
            answer = dos::ToUpper(answer);
        }
        PrintAt(ledger.con, row, column, std::string(1, answer), 7, 0);
        return answer;
    }
}

}  // namespace ledger
