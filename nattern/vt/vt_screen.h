#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/text_screen.h"
#include "nattern/vt/utf8_decoder.h"
#include "nattern/vt/vt_parser.h"

namespace nattern::vt {

// How received text is read: UTF-8 in a VT220, code-page-437 bytes (and their glyphs for the
// control codes a PC shows) on an ANSI screen.
enum class Flavour { kVt220, kAnsi };

// A VT's 80x24 screen drawn into rows 1-24 of the text memory: the cursor with its pending
// wrap, attributes, the scroll region, tab stops, character sets, the saved cursor and the
// modes. Row 25 is never touched.
class VtScreen final : public Actions, private console::TextScreen::RowKeeper {
  public:
    static constexpr int kRows = 24;
    static constexpr int kColumns = 80;

    VtScreen(console::TextScreen& screen, Flavour flavour);
    // The rows kept in the window go back to the text memory.
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    // Print and Execute act a character or a control at a time; Ground takes the ground
    // state's text and controls in one loop, to the same effect.
    void Print(std::string_view run) override;
    void Execute(uint8_t code) override;
    void EscDispatch(const Sequence& sequence) override;
    void CsiDispatch(const Sequence& sequence) override;
    size_t Ground(std::string_view bytes) override;

    // The full reset of ESC c. A new screen keeps what the text memory shows and starts at its
    // cursor.
    void Reset();
    // The cursor on the text memory, where the console shows it; and back from there when
    // something else (a message of the program) has moved it since.
    void PlaceCursor();
    void AdoptCursor();

    // What the screen answers (device attributes, cursor reports), for the line.
    std::string TakeAnswers() { return std::move(answers_); }
    int TakeBells() { return std::exchange(bells_, 0); }

    // A row that scrolls off the top of the whole screen (never from the alternate screen):
    // its 80 cells, a character and an attribute byte each.
    std::function<void(const uint8_t* cells)> onScrolledOff;
    // The text of a row the cursor leaves by a line feed or a wrap, blanks at its end dropped;
    // told only while linesWanted.
    std::function<void(std::string_view text)> onLineDone;
    bool linesWanted = true;

    // 0-based; the column is kColumns while a wrap is pending.
    int row() const { return cursor_.row; }
    int column() const { return cursor_.column; }
    bool cursorKeysApplication() const { return cursorKeys_; }
    bool newLineMode() const { return newLine_; }
    bool cursorVisible() const { return cursorVisible_; }

  private:
    struct Pen {
        int foreground = -1;  // ANSI order, -1 the default
        int background = -1;
        bool bold = false;
        bool underline = false;
        bool blink = false;
        bool reverse = false;
        bool invisible = false;
    };
    struct Cursor {
        int row = 0;
        int column = 0;
        Pen pen;
        std::array<char, 2> charsets{'B', 'B'};
        int shift = 0;  // 0: G0 in use, 1: G1
        bool origin = false;
    };

    void SetDefaults();
    uint8_t* Cell(int row, int column) { return cells_ + (row * kColumns + column) * 2; }
    size_t GroundRun(const uint8_t* bytes, size_t size);
    // A glyph of one cell just drawn on the cursor's row, for CSI b and combining marks.
    void SetLastGlyph(int glyph, int column);
    void PrintAnsi(std::string_view run);
    void PrintVt(std::string_view run);
    void PrintAscii(std::string_view run);
    void PrintCharacter(char32_t ch);
    void ComposeWithLast(char32_t mark);
    void PutGlyph(uint8_t glyph, int width);
    void StandIns(int count);

    void ExecuteVt(uint8_t code);
    void LineFeed();
    void Index();
    void ReverseIndex();
    void CarriageReturn() { cursor_.column = 0; }
    void Backspace();
    void Tab(int count);
    void BackTab(int count);

    void GiveBack(uint8_t* memory) override;
    void SettleOthers();
    void ScrollUp(int top, int bottom, int count);
    void ScrollDown(int top, int bottom, int count);
    void ClearCells(int row, int from, int to);
    void ClearRows(int from, int to);
    void EraseInDisplay(int how);
    void EraseInLine(int how);
    void InsertCells(int count);
    void DeleteCells(int count);
    void InsertLines(int count);
    void DeleteLines(int count);

    void MoveTo(int row, int column);
    void MoveToOrigin(int row, int column);
    int ClampedColumn() const { return cursor_.column < kColumns ? cursor_.column : kColumns - 1; }
    void SetRegion(int top, int bottom);
    void SetMode(const Sequence& s, bool on);
    void SetPrivateMode(int mode, bool on);
    void EnterAlternate(bool saveCursor);
    void LeaveAlternate(bool restoreCursor);
    void SelectGraphicRendition(const Sequence& s);
    int ExtendedColour(const Sequence& s, int& i);
    void DeviceStatus(const Sequence& s);
    void SaveCursor() { saved_ = cursor_; }
    void RestoreCursor();
    void SoftReset();
    void AlignmentPattern();
    void LineDone(int row);
    void UpdateAttribute();
    uint8_t EraseAttribute() const;

    console::TextScreen& screen_;
    // Rows 1-24 of the text memory, or of the window while it keeps them: the whole screen
    // scrolls there as the window moves, until somebody looks at the text memory.
    uint8_t* cells_;
    console::RowWindow window_{kRows};
    bool kept_ = false;
    // Blank cells in the colours they were last erased in (none yet: an attribute of 0).
    std::array<uint8_t, kColumns * 2> blank_{};
    Flavour flavour_;
    Cursor cursor_;
    Cursor saved_;
    uint8_t attribute_ = 0x07;
    int top_ = 0;
    int bottom_ = kRows - 1;
    std::bitset<kColumns> tabs_;
    bool insert_ = false;
    bool newLine_ = false;
    bool cursorKeys_ = false;
    bool autoWrap_ = true;
    bool cursorVisible_ = true;
    bool alternate_ = false;
    std::array<uint8_t, kRows * kColumns * 2> mainCells_{};
    Cursor alternateSaved_;
    // The last character drawn, for CSI b (repeat).
    uint8_t lastGlyph_ = 0;
    int lastWidth_ = 1;
    int lastRow_ = 0;
    int lastColumn_ = 0;
    int placedRow_ = 0;
    int placedColumn_ = 0;
    Utf8Decoder utf8_;
    std::string answers_;
    int bells_ = 0;
};

// The emulator of one terminal session: the parser feeding the screen.
class Emulator {
  public:
    Emulator(console::TextScreen& screen, Flavour flavour) : screen_(screen, flavour) {}
    void Feed(std::string_view bytes) {
        screen_.AdoptCursor();
        parser_.Feed(bytes, screen_);
        screen_.PlaceCursor();
    }
    // The bytes with every `left` and `out` left out, as if they had never come.
    void FeedWithout(std::string_view bytes, char left, char out);
    VtScreen& screen() { return screen_; }
    const Parser& parser() const { return parser_; }
    void Reset() {
        parser_.Reset();
        screen_.Reset();
    }

  private:
    Parser parser_;
    VtScreen screen_;
};

}  // namespace nattern::vt
