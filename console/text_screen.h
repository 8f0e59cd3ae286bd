#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/row_window.h"

namespace console {

// The 80x25 text memory: a character byte and an attribute byte per cell, in the order of the
// direct-access offsets (row-major, character first). It is the truth; a terminal only renders it.
class TextScreen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    static constexpr int kBytes = kRows * kColumns * 2;

    TextScreen();
    // A copy has the rows as they stand, kept nowhere else.
    TextScreen(const TextScreen& other);
    TextScreen& operator=(const TextScreen& other);

    // Direct cell access: the cell at row r, column c starts at (r - 1) * 160 + (c - 1) * 2.
    uint8_t PeekByte(int offset) const {
        Look();
        return memory_[offset];
    }
    void PokeByte(int offset, uint8_t value) {
        Look();
        memory_[offset] = value;
    }
    static int CellOffset(int row, int column) { return (row - 1) * 160 + (column - 1) * 2; }
    // The whole memory, for a writer that fills and moves rows at a time; valid until the rows
    // are lent.
    uint8_t* Memory() {
        Look();
        return memory_.data();
    }

    // A row's 80 cells, a character and an attribute byte each; valid until the screen changes.
    const uint8_t* RowAt(int row) const {
        Look();
        return &memory_[CellOffset(row, 1)];
    }
    uint8_t CharAt(int row, int column) const { return PeekByte(CellOffset(row, column)); }
    uint8_t AttributeAt(int row, int column) const { return PeekByte(CellOffset(row, column) + 1); }

    // A writer that scrolls rows 1-24 faster elsewhere (in a RowWindow) keeps them there while
    // nobody looks: the text memory is stale meanwhile, and the first look at it, or write to
    // it, asks the keeper to give the rows back. A screen scrolling by the text output keeps its
    // rows the same way.
    class RowKeeper {
      public:
        // Writes rows 1-24 into the text memory; the keeper no longer keeps them.
        virtual void GiveBack(uint8_t* memory) = 0;

      protected:
        ~RowKeeper() = default;
    };
    // The rows back in the text memory, from wherever they are kept.
    void Settle() const { Look(); }
    // The text memory as it stands, for the keeper to take rows 1-24 from.
    const uint8_t* Lend(RowKeeper& keeper) {
        Look();
        keeper_ = &keeper;
        return memory_.data();
    }
    // The 80 character bytes of a row.
    std::string RowText(int row) const;

    // Foreground 0-15, or 16-31 for the same colour blinking; background 0-7.
    void SetColour(int foreground, int background);
    uint8_t attribute() const { return attribute_; }
    void SetAttribute(uint8_t attribute) { attribute_ = attribute; }

    void Clear();
    void Locate(int row, int column);
    int row() const { return row_; }
    int column() const { return column_; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    // With the bottom row fixed, only rows 1-24 scroll.
    void SetFixedBottomRow(bool fixed) {
        Look();
        fixedBottomRow_ = fixed;
    }
    bool fixedBottomRow() const { return fixedBottomRow_; }
    // Told of the top row's 80 cells (character and attribute bytes) as it scrolls away.
    std::function<void(const uint8_t* cells)> onScrolledOff;

    // Writes one byte at the cursor with the control codes of the text output (CR, LF, tab,
    // form feed, cursor right and left); the bell (7) is the caller's and is written as a glyph
    // here.
    void Put(uint8_t byte);
    // Writes bytes that Put would only show (IsGlyph, and no form feed), as Put one after
    // another would: a row's worth at a time.
    void PutGlyphs(std::string_view glyphs);
    // What PutText does with a byte: writes it as Put writes a glyph, leaves it out, writes it
    // as Put writes a carriage return, or stops before it.
    enum class TextAction : uint8_t { kGlyph, kSkip, kReturn, kStop };
    using TextActions = std::array<TextAction, 256>;
    // Writes bytes by a table of what to do with each, as Put would write the glyphs and
    // carriage returns among them; how many it took before one to stop at.
    size_t PutText(std::string_view text, const TextActions& actions);
    void NewLine();

    // Where a byte that Put writes at `column` leaves the cursor on its row, and whether it ends
    // the row (the cursor then goes to the next one): the wrap and line-end rules of the text
    // output. The form feed, which clears the screen, is not a step on a row.
    struct CursorStep {
        int column;
        bool endsRow;
    };
    static constexpr CursorStep StepOf(int column, uint8_t byte, bool afterCarriageReturn) {
        switch (byte) {
            case 13:
                return {1, true};
            case 10:
                return {afterCarriageReturn ? column : 1, !afterCarriageReturn};
            case 9: {
                int next = ((column - 1) / 8 + 1) * 8 + 1;
                return next > kColumns ? CursorStep{1, true} : CursorStep{next, false};
            }
            case 28:
                return {column < kColumns ? column + 1 : kColumns, false};
            case 29:
                return {column > 1 ? column - 1 : 1, false};
            default:
                return column < kColumns ? CursorStep{column + 1, false} : CursorStep{1, true};
        }
    }
    // Whether Put shows the byte in a cell rather than acting on it.
    static constexpr bool IsGlyph(uint8_t byte) {
        return byte != 9 && byte != 10 && byte != 12 && byte != 13 && byte != 28 && byte != 29;
    }

  private:
    // The rows back where everybody finds them, from a keeper or from the screen's own window.
    void Look() const {
        if (keeper_ != nullptr || windowed_) [[unlikely]] {
            // Only a screen that scrolled or lent its rows, never a const one, gets here.
            const_cast<TextScreen*>(this)->GatherRows();
        }
    }
    void GatherRows();
    // The rows back from a keeper; the screen's own window may go on holding them.
    void Reclaim() {
        if (keeper_ != nullptr) [[unlikely]] {
            std::exchange(keeper_, nullptr)->GiveBack(memory_.data());
        }
    }
    uint8_t* RowCells(int row) {
        return windowed_ && row <= BottomRow() ? window_.Rows() + (row - 1) * 160
                                               : &memory_[CellOffset(row, 1)];
    }
    void ScrollUp();
    int BottomRow() const;

    std::array<uint8_t, kBytes> memory_{};
    RowKeeper* keeper_ = nullptr;
    // While windowed_, the scrolling rows are in window_, not in memory_.
    bool windowed_ = false;
    RowWindow window_{kRows};
    uint8_t attribute_ = 0x07;
    int row_ = 1;
    int column_ = 1;
    bool cursorVisible_ = true;
    bool fixedBottomRow_ = false;
    bool lastWasCarriageReturn_ = false;
};

// The attribute byte of a colour pair: fg | bg << 4, bit 7 for a blinking foreground.
constexpr uint8_t MakeAttribute(int foreground, int background) {
    uint8_t blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) | blink);
}

}  // namespace console
