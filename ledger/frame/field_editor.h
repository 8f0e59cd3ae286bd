#pragma once

#include <string>

#include "ledger/frame/ledger_state.h"

namespace ledger {

struct EditorOptions {
    bool digitsOnly = false;
    bool anyCharacter = false;
    bool upperCase = false;
    // An amount: "-" ends the field with a negative sign, "+" with a positive one.
    bool isSigned = false;
};

inline constexpr EditorOptions kDigitsOnly{true, false, false, false};
inline constexpr EditorOptions kAnyText{false, true, false, false};
inline constexpr EditorOptions kSignedDigits{true, false, false, true};

// The key that finished an edit: Enter, Esc, or "+" or "-" (which end every field; only a
// signed one keeps the sign).
enum class FieldEnd { kEnter, kEsc, kPlus, kMinus };

struct FieldEdit {
    std::string text;
    FieldEnd end = FieldEnd::kEnter;

    bool Escaped() const { return end == FieldEnd::kEsc; }
};

// Edits the buffer (a template of underscores, or a value padded with them) at the cursor, the
// field's first column. The text is the edited buffer cut at its first underscore, with "-" in
// front of a negative signed field.
FieldEdit FieldEditor(Ledger& ledger, std::string buffer, EditorOptions options);

// Waits at the cursor for one of the allowed keys; Enter takes a default that is not a blank.
// The answer is echoed and returned.
char ChoiceKey(Ledger& ledger, std::string_view allowed, char defaultKey, bool upperCase);

}  // namespace ledger
