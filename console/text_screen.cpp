/*
 * Turns single bytes, runs of glyphs and table-driven text into cells of the 80x25 memory,
 * wrapping and scrolling as it goes. Writers take lent rows back with Reclaim and then reach cells
 * through RowCells, which picks window_ or memory_. A finished row goes to NewLine and, at the
 * bottom, on to ScrollUp. Copying and Clear call Look instead, which brings the rows into memory_
 * through GatherRows. lastWasCarriageReturn_ outlives a call, so a line feed after a carriage
 * return adds no second row.
 */
#include "console/text_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace console {

namespace {

// A blank row, 80 cells of a space in the attribute, written eight bytes at a time.
void FillBlank(uint8_t* row, uint8_t attribute) {
    uint64_t four = 0;
    for (int i = 0; i < 4; ++i) {
        // With attribute 0x07 a cell is 0x0720 and four holds 0x0720072007200720; twenty such
        // writes fill the 160 bytes.
        four |= (uint64_t{' '} | uint64_t{attribute} << 8) << (i * 16);
    }
    for (int i = 0; i < TextScreen::kColumns * 2; i += 8) {
        std::memcpy(row + i, &four, sizeof four);
    }
}

}  // namespace

TextScreen::TextScreen() {
    Clear();
}

TextScreen::TextScreen(const TextScreen& other) {
    *this = other;
}

TextScreen& TextScreen::operator=(const TextScreen& other) {
    if (this == &other) {
        return *this;
    }
    // Ends a loan or window of this screen first; otherwise a later look would put its old rows
    // over the copied ones.
    Look();
    other.Look();
    memory_ = other.memory_;
    attribute_ = other.attribute_;
    row_ = other.row_;
    column_ = other.column_;
    cursorVisible_ = other.cursorVisible_;
    fixedBottomRow_ = other.fixedBottomRow_;
    lastWasCarriageReturn_ = other.lastWasCarriageReturn_;
    onScrolledOff = other.onScrolledOff;
    return *this;
}

void TextScreen::GatherRows() {
    Reclaim();
    if (windowed_) {
        window_.Store(memory_.data());
        windowed_ = false;
    }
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
    // Rows still kept elsewhere would come back over the blanks at the next look.
    Look();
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

// The scrolling rows go into the screen's window at the first scroll, and stay there until
// somebody looks.
void TextScreen::ScrollUp() {
    int bottom = BottomRow();
    // Runs before windowed_ is tested: a callback that looks at the screen empties the window, and
    // the test then loads it again.
    if (onScrolledOff) {
        onScrolledOff(RowCells(1));
    }
    if (!windowed_) {
        window_.Load(memory_.data(), bottom);
        windowed_ = true;
    }
    window_.ScrollUp(1);
    FillBlank(RowCells(bottom), attribute_);
}

void TextScreen::NewLine() {
    Reclaim();
    column_ = 1;
    // Below the scrolling rows there is nowhere to go, so the cursor only returns to column 1.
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
    Reclaim();
    bool afterCarriageReturn = lastWasCarriageReturn_;
    lastWasCarriageReturn_ = byte == 13;
    if (byte == 12) {
        Clear();
        return;
    }
    if (IsGlyph(byte)) {
        uint8_t* cell = RowCells(row_) + (column_ - 1) * 2;
        cell[0] = byte;
        cell[1] = attribute_;
    }
    CursorStep step = StepOf(column_, byte, afterCarriageReturn);
    if (step.endsRow) {
        NewLine();
    } else {
        column_ = step.column;
    }
}

void TextScreen::PutGlyphs(std::string_view glyphs) {
    Reclaim();
    while (!glyphs.empty()) {
        // At column 79 there is room for 2: of "abc", "ab" fills the row and "c" starts the next.
        size_t room = static_cast<size_t>(kColumns - column_ + 1);
        size_t count = std::min(room, glyphs.size());
        uint8_t* cell = RowCells(row_) + (column_ - 1) * 2;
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
    Reclaim();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    const uint8_t attribute = attribute_;
    // Received text mixes glyphs and left-out controls in no order a branch predictor could
    // learn: a left-out byte is written where it is not seen instead of branched around.
    uint8_t unseen[2];
    const auto away = reinterpret_cast<uintptr_t>(unseen);
    size_t i = 0;
    while (i < size) {
        // Fetched anew for each row, since a scroll in NewLine can move the rows into the window.
        uint8_t* line = RowCells(row_);
        int column = column_ - 1;
        int wrote = 0;
        for (; i < size && column < kColumns; ++i) {
            const uint8_t byte = bytes[i];
            const TextAction action = actions[byte];
            // Relies on the enum's order: kReturn and kStop come after kSkip.
            if (action > TextAction::kSkip) {
                break;
            }
            const int glyph = action == TextAction::kGlyph;
            const auto here = reinterpret_cast<uintptr_t>(line + column * 2);
            // The mask is all ones for a glyph, which gives here, and zero for a skipped byte,
            // which gives away.
            auto* cell = reinterpret_cast<uint8_t*>(away ^ ((here ^ away) & -uintptr_t(glyph)));
            cell[0] = byte;
            cell[1] = attribute;
            column += glyph;
            wrote |= glyph;
        }
        // A piece of skipped bytes alone leaves the carriage return remembered.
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
