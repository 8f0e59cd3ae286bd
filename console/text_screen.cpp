#include "console/text_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace console {

TextScreen::TextScreen() {
    Clear();
}

std::string TextScreen::RowText(int row) const {
    std::string text(kColumns, ' ');
    for (int c = 1; c <= kColumns; ++c) {
        text[c - 1] = static_cast<char>(CharAt(row, c));
    }
    return text;
}

void TextScreen::SetColour(int foreground, int background) {
    attribute_ = MakeAttribute(foreground, background);
}

void TextScreen::Clear() {
    for (int i = 0; i < kBytes; i += 2) {
        memory_[i] = ' ';
        memory_[i + 1] = attribute_;
    }
    row_ = 1;
    column_ = 1;
    lastWasCarriageReturn_ = false;
}

void TextScreen::Locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    lastWasCarriageReturn_ = false;
}

int TextScreen::BottomRow() const {
    return fixedBottomRow_ ? kRows - 1 : kRows;
}

void TextScreen::ScrollUp() {
    int bottom = BottomRow();
    if (onScrolledOff) {
        onScrolledOff(&memory_[0]);
    }
    std::memmove(&memory_[0], &memory_[CellOffset(2, 1)], static_cast<size_t>(bottom - 1) * 160);
    uint8_t* row = &memory_[CellOffset(bottom, 1)];
    for (int c = 0; c < kColumns; ++c) {
        row[c * 2] = ' ';
        row[c * 2 + 1] = attribute_;
    }
}

void TextScreen::NewLine() {
    column_ = 1;
    if (row_ == kRows && fixedBottomRow_) {
        return;
    }
    if (row_ < BottomRow()) {
        ++row_;
    } else {
        ScrollUp();
    }
}

void TextScreen::Put(uint8_t byte) {
    bool afterCarriageReturn = lastWasCarriageReturn_;
    lastWasCarriageReturn_ = byte == 13;
    if (byte == 12) {
        Clear();
        return;
    }
    if (IsGlyph(byte)) {
        memory_[CellOffset(row_, column_)] = byte;
        memory_[CellOffset(row_, column_) + 1] = attribute_;
    }
    CursorStep step = StepOf(column_, byte, afterCarriageReturn);
    if (step.endsRow) {
        NewLine();
    } else {
        column_ = step.column;
    }
}

void TextScreen::PutGlyphs(std::string_view glyphs) {
    while (!glyphs.empty()) {
        size_t room = static_cast<size_t>(kColumns - column_ + 1);
        size_t count = std::min(room, glyphs.size());
        uint8_t* cell = &memory_[CellOffset(row_, column_)];
        for (size_t i = 0; i < count; ++i) {
            cell[2 * i] = static_cast<uint8_t>(glyphs[i]);
            cell[2 * i + 1] = attribute_;
        }
        glyphs.remove_prefix(count);
        lastWasCarriageReturn_ = false;
        if (count == room) {
            NewLine();
        } else {
            column_ += static_cast<int>(count);
        }
    }
}

size_t TextScreen::PutText(std::string_view text, const TextActions& actions) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    const uint8_t attribute = attribute_;
    // Received text mixes glyphs and left-out controls in no order a branch predictor could
    // learn: a left-out byte is written where it is not seen instead of branched around.
    uint8_t unseen[2];
    const auto away = reinterpret_cast<uintptr_t>(unseen);
    size_t i = 0;
    while (i < size) {
        uint8_t* line = &memory_[CellOffset(row_, 1)];
        int column = column_ - 1;
        int wrote = 0;
        for (; i < size && column < kColumns; ++i) {
            const uint8_t byte = bytes[i];
            const TextAction action = actions[byte];
            if (action > TextAction::kSkip) {
                break;
            }
            const int glyph = action == TextAction::kGlyph;
            const auto here = reinterpret_cast<uintptr_t>(line + column * 2);
            auto* cell = reinterpret_cast<uint8_t*>(away ^ ((here ^ away) & -uintptr_t(glyph)));
            cell[0] = byte;
            cell[1] = attribute;
            column += glyph;
            wrote |= glyph;
        }
        if (wrote != 0) {
            lastWasCarriageReturn_ = false;
        }
        if (column == kColumns) {
            // The row is full: the cursor goes on to the next one, as after the last column.
            NewLine();
            continue;
        }
        column_ = column + 1;
        if (i == size || actions[bytes[i]] == TextAction::kStop) {
            break;
        }
        Put(13);
        ++i;
    }
    return i;
}

}  // namespace console
