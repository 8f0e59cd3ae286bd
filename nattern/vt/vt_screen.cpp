#include "nattern/vt/vt_screen.h"

#include <algorithm>
#include <cstring>

#include "nattern/vt/colours.h"
#include "nattern/vt/glyphs.h"

namespace nattern::vt {
namespace {

constexpr int kRowBytes = VtScreen::kColumns * 2;

// Underlined text in the default colour shows in cyan, as PC terminals showed underline.
constexpr int kUnderlineColour = 6;

// What the screen answers when asked: a VT220 with its usual options, a terminal of type 1
// for the secondary attributes, and the size of its text area.
constexpr std::string_view kPrimaryAttributes = "\x1b[?62;1;2;6;7;8;9c";
constexpr std::string_view kSecondaryAttributes = "\x1b[>1;10;0c";
constexpr std::string_view kTextAreaSize = "\x1b[8;24;80t";

}  // namespace

VtScreen::VtScreen(console::TextScreen& screen, Flavour flavour)
    : screen_(screen), cells_(screen.Memory()), flavour_(flavour) {
    SetDefaults();
    cursor_.row = std::clamp(screen.row() - 1, 0, kRows - 1);
    cursor_.column = std::clamp(screen.column() - 1, 0, kColumns - 1);
    placedRow_ = cursor_.row + 1;
    placedColumn_ = cursor_.column + 1;
}

VtScreen::~VtScreen() {
    if (kept_) {
        screen_.Settle();
    }
}

// Rows that the text output scrolled by itself, or another keeper keeps, are in the text
// memory before the cells are written there.
void VtScreen::SettleOthers() {
    if (!kept_) {
        screen_.Settle();
    }
}

void VtScreen::Reset() {
    SettleOthers();
    SetDefaults();
    ClearRows(0, kRows - 1);
}

void VtScreen::SetDefaults() {
    cursor_ = Cursor{};
    saved_ = Cursor{};
    top_ = 0;
    bottom_ = kRows - 1;
    tabs_.reset();
    for (int c = 8; c < kColumns; c += 8) {
        tabs_.set(static_cast<size_t>(c));
    }
    insert_ = false;
    newLine_ = false;
    cursorKeys_ = false;
    autoWrap_ = true;
    cursorVisible_ = true;
    alternate_ = false;
    utf8_.Abandon();
    lastGlyph_ = 0;
    UpdateAttribute();
}

void VtScreen::PlaceCursor() {
    placedRow_ = cursor_.row + 1;
    placedColumn_ = ClampedColumn() + 1;
    screen_.Locate(placedRow_, placedColumn_);
    screen_.SetCursorVisible(cursorVisible_);
}

void VtScreen::AdoptCursor() {
    SettleOthers();
    if (screen_.row() != placedRow_ || screen_.column() != placedColumn_) {
        cursor_.row = std::min(screen_.row(), kRows) - 1;
        cursor_.column = screen_.column() - 1;
    }
}

// ---- text

void VtScreen::Print(std::string_view run) {
    if (flavour_ == Flavour::kAnsi) {
        PrintAnsi(run);
    } else {
        PrintVt(run);
    }
}

void VtScreen::PrintAnsi(std::string_view run) {
    for (char c : run) {
        PutGlyph(static_cast<uint8_t>(c), 1);
    }
}

void VtScreen::PrintVt(std::string_view run) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.data());
    size_t size = run.size();
    size_t i = 0;
    while (i < size) {
        if (!utf8_.InSequence() && bytes[i] < 0x80) {
            size_t start = i;
            while (i < size && bytes[i] < 0x80) {
                ++i;
            }
            PrintAscii(run.substr(start, i - start));
            continue;
        }
        char32_t ch = utf8_.Add(bytes[i]);
        if (ch == Utf8Decoder::kBroken) {
            StandIns(utf8_.Broken());
            continue;  // the byte starts afresh
        }
        ++i;
        if (ch == Utf8Decoder::kMalformed) {
            StandIns(utf8_.MalformedBytes());
        } else if (ch != Utf8Decoder::kPending) {
            PrintCharacter(ch);
        }
    }
}

void VtScreen::PrintAscii(std::string_view run) {
    char charset = cursor_.charsets[static_cast<size_t>(cursor_.shift)];
    for (char c : run) {
        auto byte = static_cast<uint8_t>(c);
        if (charset == '0') {
            char32_t ch = DecSpecialGraphic(byte);
            PutGlyph(GlyphFor(ch), 1);
        } else {
            PutGlyph(byte, 1);
        }
    }
}

void VtScreen::PrintCharacter(char32_t ch) {
    int width = CharWidth(ch);
    if (width > 0) {
        PutGlyph(GlyphFor(ch), width);
    } else {
        ComposeWithLast(ch);
    }
}

// A combining mark right after a letter makes the accented letter when the code page has it;
// otherwise it is dropped.
void VtScreen::ComposeWithLast(char32_t mark) {
    bool justAfter =
        lastGlyph_ != 0 && cursor_.row == lastRow_ && cursor_.column == lastColumn_ + lastWidth_;
    if (!justAfter) {
        return;
    }
    if (uint8_t composed = ComposedGlyph(lastGlyph_, mark)) {
        Cell(lastRow_, lastColumn_)[0] = composed;
        lastGlyph_ = composed;
    }
}

void VtScreen::StandIns(int count) {
    for (int k = 0; k < count; ++k) {
        PutGlyph(kStandIn, 1);
    }
}

void VtScreen::PutGlyph(uint8_t glyph, int width) {
    if (cursor_.column + width > kColumns) {
        if (autoWrap_) {
            LineDone(cursor_.row);
            cursor_.column = 0;
            Index();
        } else {
            cursor_.column = kColumns - width;
        }
    }
    if (insert_) {
        InsertCells(width);
    }
    lastGlyph_ = glyph;
    lastWidth_ = width;
    lastRow_ = cursor_.row;
    lastColumn_ = cursor_.column;
    uint8_t* cell = Cell(cursor_.row, cursor_.column);
    cell[0] = glyph;
    cell[1] = attribute_;
    if (width == 2) {
        cell[2] = ' ';
        cell[3] = attribute_;
    }
    cursor_.column += width;
    if (cursor_.column == kColumns && !autoWrap_) {
        cursor_.column = kColumns - 1;
    }
}

namespace {

// What the ground state's fast loop does with a byte: a glyph of one cell (0-255), or one of
// these.
enum ByteKind : int16_t {
    kSkip = -1,       // a control that changes nothing
    kReturn = -2,     // the carriage return
    kLeadShort = -3,  // the lead byte of a two-byte UTF-8 sequence
    kLeadLong = -4,   // the lead byte of a longer one
    kOther = -5,      // anything else: the byte is acted on by itself
    kLineFeed = -6,   // a line feed (in a VT220 also VT and FF)
    kBell = -7,
    kBackspace = -8,
    kTab = -9,
};
using ByteKinds = std::array<int16_t, 256>;

ByteKinds KindsOf(Flavour flavour, char charset) {
    ByteKinds kinds{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        int16_t& kind = kinds[byte];
        if (byte == 13) {
            kind = kReturn;
        } else if (byte == 10 || (flavour == Flavour::kVt220 && (byte == 11 || byte == 12))) {
            kind = kLineFeed;
        } else if (byte == 7) {
            kind = kBell;
        } else if (byte == 8) {
            kind = kBackspace;
        } else if (byte == 9) {
            kind = kTab;
        } else if (byte == 0x1B) {
            kind = kOther;
        } else if (flavour == Flavour::kAnsi) {
            // Every other byte shows as its code-page glyph.
            kind = byte;
        } else if (byte <= 15) {
            kind = byte >= 11 ? kOther : kSkip;
        } else if (byte < 0x20 || byte == 0x7F) {
            kind = kSkip;
        } else if (byte < 0x80) {
            kind = charset == '0' ? GlyphFor(DecSpecialGraphic(byte)) : byte;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            kind = kLeadShort;
        } else if (byte >= 0xE0 && byte <= 0xF4) {
            kind = kLeadLong;
        } else {
            // A byte that cannot begin a sequence is malformed by itself.
            kind = kStandIn;
        }
    }
    return kinds;
}

const ByteKinds& KindsFor(Flavour flavour, char charset) {
    static const std::array<ByteKinds, 3> kTables = {
        KindsOf(Flavour::kVt220, 'B'),
        KindsOf(Flavour::kVt220, '0'),
        KindsOf(Flavour::kAnsi, 'B'),
    };
    if (flavour == Flavour::kAnsi) {
        return kTables[2];
    }
    return kTables[charset == '0' ? 1 : 0];
}

// The glyph of each character of a two-byte UTF-8 sequence, by its eleven bits; -1 for a
// character of no width (a combining mark).
const std::array<int16_t, 0x800>& TwoByteGlyphs() {
    static const auto kGlyphs = [] {
        std::array<int16_t, 0x800> glyphs{};
        for (char32_t ch = 0; ch < 0x800; ++ch) {
            glyphs[ch] = CharWidth(ch) == 1 ? GlyphFor(ch) : int16_t{-1};
        }
        return glyphs;
    }();
    return kGlyphs;
}

// A UTF-8 sequence of three or four bytes, as the decoder would end it: the bytes it takes and
// either the stand-ins it shows (broken off, overlong, a surrogate, past U+10FFFF) or its
// character. Nothing taken when the bytes given do not decide it, or an ESC would break it off
// (the sequence outlives an escape sequence that does not end it).
struct LongSequence {
    size_t taken = 0;
    int standIns = 0;
    char32_t ch = 0;
};

LongSequence LongSequenceAt(const uint8_t* bytes, size_t size) {
    const int length = bytes[0] >= 0xF0 ? 4 : 3;
    char32_t ch = bytes[0] & (length == 4 ? 0x07 : 0x0F);
    for (int have = 1; have < length; ++have) {
        if (static_cast<size_t>(have) == size || bytes[have] == 0x1B) {
            return {};
        }
        if ((bytes[have] & 0xC0) != 0x80) {
            return {static_cast<size_t>(have), have, 0};
        }
        ch = ch << 6 | (bytes[have] & 0x3F);
    }
    bool overlong = ch < (length == 4 ? 0x10000u : 0x800u);
    bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    if (overlong || surrogate || ch > 0x10FFFF) {
        return {static_cast<size_t>(length), length, 0};
    }
    return {static_cast<size_t>(length), 0, ch};
}

constexpr bool IsPrintable(uint8_t byte) {
    return byte >= 0x20 && byte != 0x7F;
}

}  // namespace

// ---- the ground state in one loop

size_t VtScreen::Ground(std::string_view text) {
    // In insert mode each glyph moves the rest of its row: character by character.
    if (insert_) {
        return Actions::Ground(text);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        if (!utf8_.InSequence()) {
            i += GroundRun(bytes + i, size - i);
            if (i == size) {
                break;
            }
        }
        uint8_t byte = bytes[i];
        if (byte == 0x1B) {
            break;
        }
        // What the run leaves is acted on as Print and Execute act on it.
        if (IsPrintable(byte)) {
            char c = static_cast<char>(byte);
            Print(std::string_view(&c, 1));
        } else {
            Execute(byte);
        }
        ++i;
    }
    return i;
}

// The common bytes of the ground state, with no UTF-8 sequence under way: glyphs of one cell
// on the cursor's row, the controls that change nothing, carriage returns and short UTF-8
// sequences whole in the bytes. It stops before anything else, a full row included; how many
// bytes it took.
size_t VtScreen::GroundRun(const uint8_t* bytes, size_t size) {
    const ByteKinds& kinds =
        KindsFor(flavour_, cursor_.charsets[static_cast<size_t>(cursor_.shift)]);
    // Kept in locals: a write through the cell pointer could change any member for the
    // compiler.
    uint8_t* line = Cell(cursor_.row, 0);
    int column = cursor_.column;
    const uint8_t attribute = attribute_;
    // Without autowrap the last column takes every glyph that comes after it.
    const int columnLimit = autoWrap_ ? kColumns : kColumns - 1;
    int putColumn = -1;
    int putGlyph = 0;
    size_t i = 0;
    const int16_t* twoBytes = TwoByteGlyphs().data();
    // Text with no order a branch predictor could learn (a line of random bytes) would cost a
    // wrong guess every few bytes: glyphs, the controls that change nothing and sequences
    // broken off at once are gathered without a branch on which they are, and written to the
    // row together. With autowrap only: without it the last column takes them one by one.
    std::array<uint8_t, kColumns> gathered;
    for (;;) {
        // The glyphs of one cell, as long as they come: plain text in a row.
        while (i < size && column < kColumns) {
            int glyph = kinds[bytes[i]];
            if (glyph < 0) {
                break;
            }
            line[column * 2] = static_cast<uint8_t>(glyph);
            line[column * 2 + 1] = attribute;
            putColumn = column;
            putGlyph = glyph;
            column = std::min(column + 1, columnLimit);
            ++i;
        }
        int gatheredCount = 0;
        while (autoWrap_ && i + 1 < size) {
            const int kind = kinds[bytes[i]];
            const int next = bytes[i + 1];
            const int lead = static_cast<unsigned>(kind - kLeadLong) <= 1u;
            const int goesOn = ((next & 0xC0) == 0x80) | (next == 0x1B);
            if (((kind < kLeadLong) | (kind == kReturn) | (lead & goesOn) |
                 (column + gatheredCount >= kColumns)) != 0) {
                break;
            }
            const int glyph = kind + ((kStandIn - kind) & -lead);
            gathered[static_cast<size_t>(gatheredCount)] = static_cast<uint8_t>(glyph);
            gatheredCount += (glyph >> 31) + 1;
            ++i;
        }
        if (gatheredCount > 0) {
            for (int k = 0; k < gatheredCount; ++k) {
                line[(column + k) * 2] = gathered[static_cast<size_t>(k)];
                line[(column + k) * 2 + 1] = attribute;
            }
            column += gatheredCount;
            putColumn = column - 1;
            putGlyph = gathered[static_cast<size_t>(gatheredCount - 1)];
        }
        if (i == size) {
            break;
        }
        int kind = kinds[bytes[i]];
        if (kind == kSkip) {
            ++i;
            continue;
        }
        if (kind == kReturn) {
            column = 0;
            ++i;
            continue;
        }
        // A line feed, and a glyph that wraps a full row, move the cursor down as LineFeed and
        // PutGlyph do; the row's cells may move, and with them the line.
        if (kind == kLineFeed || (kind >= 0 && column == kColumns && autoWrap_)) {
            // The last glyph is that of the row left, until one comes on the new row.
            if (putColumn >= 0) {
                SetLastGlyph(putGlyph, putColumn);
                putColumn = -1;
            }
            LineDone(cursor_.row);
            Index();
            line = Cell(cursor_.row, 0);
            if (kind >= 0 || newLine_) {
                column = 0;
            }
            i += kind == kLineFeed ? 1 : 0;
            continue;
        }
        // The bell, backspace and tab, as ExecuteVt acts on them.
        if (kind <= kBell) {
            if (kind == kBell) {
                ++bells_;
            } else if (kind == kBackspace) {
                // From a pending wrap to the last column, as Backspace goes.
                column = std::max(column - 1, 0);
            } else {
                cursor_.column = column;
                Tab(1);
                column = cursor_.column;
            }
            ++i;
            continue;
        }
        // A full row, a control acted on by itself, or a sequence that ends past these bytes.
        if (kind >= 0 || kind == kOther || i + 1 == size) {
            break;
        }
        uint8_t next = bytes[i + 1];
        // A sequence may outlive an escape sequence that does not end it: that is Print's.
        if (next == 0x1B || column >= kColumns) {
            break;
        }
        int glyph = kStandIn;
        int count = 1;
        size_t taken = 1;
        if (kind == kLeadLong) {
            LongSequence sequence = LongSequenceAt(bytes + i, size - i);
            if (sequence.taken == 0 || column + sequence.standIns > kColumns) {
                break;
            }
            taken = sequence.taken;
            if (sequence.standIns > 0) {
                count = sequence.standIns;
            } else if (CharWidth(sequence.ch) == 1) {
                glyph = GlyphFor(sequence.ch);
            } else {
                break;
            }
        } else if ((next & 0xC0) == 0x80) {
            glyph = twoBytes[static_cast<size_t>((bytes[i] & 0x1F) << 6 | (next & 0x3F))];
            // A character of no width goes with the one before it.
            if (glyph < 0) {
                break;
            }
            taken = 2;
        }
        // Otherwise the sequence is broken off by the next byte: one stand-in, and the byte
        // afresh.
        for (int k = 0; k < count; ++k) {
            line[column * 2] = static_cast<uint8_t>(glyph);
            line[column * 2 + 1] = attribute;
            putColumn = column;
            putGlyph = glyph;
            column = std::min(column + 1, columnLimit);
        }
        i += taken;
    }
    cursor_.column = column;
    if (putColumn >= 0) {
        SetLastGlyph(putGlyph, putColumn);
    }
    return i;
}

void VtScreen::SetLastGlyph(int glyph, int column) {
    lastGlyph_ = static_cast<uint8_t>(glyph);
    lastWidth_ = 1;
    lastRow_ = cursor_.row;
    lastColumn_ = column;
}

// ---- controls

void VtScreen::Execute(uint8_t code) {
    if (int broken = utf8_.Abandon()) {
        StandIns(broken);
    }
    if (flavour_ == Flavour::kAnsi) {
        bool control = code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
        if (!control) {
            PutGlyph(code, 1);
            return;
        }
    }
    ExecuteVt(code);
}

void VtScreen::ExecuteVt(uint8_t code) {
    switch (code) {
        case 7:
            ++bells_;
            break;
        case 8:
            Backspace();
            break;
        case 9:
            Tab(1);
            break;
        case 10:
        case 11:
        case 12:
            LineFeed();
            break;
        case 13:
            CarriageReturn();
            break;
        case 14:
            cursor_.shift = 1;
            break;
        case 15:
            cursor_.shift = 0;
            break;
        default:
            break;
    }
}

void VtScreen::LineFeed() {
    LineDone(cursor_.row);
    Index();
    if (newLine_) {
        CarriageReturn();
    }
}

void VtScreen::Index() {
    if (cursor_.row == bottom_) {
        ScrollUp(top_, bottom_, 1);
    } else if (cursor_.row < kRows - 1) {
        ++cursor_.row;
    }
}

void VtScreen::ReverseIndex() {
    if (cursor_.row == top_) {
        ScrollDown(top_, bottom_, 1);
    } else if (cursor_.row > 0) {
        --cursor_.row;
    }
}

void VtScreen::Backspace() {
    if (cursor_.column >= kColumns) {
        cursor_.column = kColumns - 1;
    } else if (cursor_.column > 0) {
        --cursor_.column;
    }
}

void VtScreen::Tab(int count) {
    if (cursor_.column >= kColumns - 1) {
        return;
    }
    while (count-- > 0 && cursor_.column < kColumns - 1) {
        do {
            ++cursor_.column;
        } while (cursor_.column < kColumns - 1 && !tabs_.test(static_cast<size_t>(cursor_.column)));
    }
}

void VtScreen::BackTab(int count) {
    cursor_.column = ClampedColumn();
    while (count-- > 0 && cursor_.column > 0) {
        do {
            --cursor_.column;
        } while (cursor_.column > 0 && !tabs_.test(static_cast<size_t>(cursor_.column)));
    }
}

void VtScreen::LineDone(int row) {
    if (!onLineDone || !linesWanted) {
        return;
    }
    std::string text(kColumns, ' ');
    for (int c = 0; c < kColumns; ++c) {
        text[static_cast<size_t>(c)] = static_cast<char>(Cell(row, c)[0]);
    }
    size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    onLineDone(text);
}

// ---- rows and cells

void VtScreen::GiveBack(uint8_t* memory) {
    window_.Store(memory);
    cells_ = memory;
    kept_ = false;
}

void VtScreen::ScrollUp(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    const bool whole = top == 0 && bottom == kRows - 1;
    if (whole && !alternate_ && onScrolledOff) {
        for (int r = 0; r < count; ++r) {
            onScrolledOff(Cell(r, 0));
        }
    }
    if (whole && count < kRows) {
        if (!kept_) {
            window_.Load(screen_.Lend(*this), kRows);
            kept_ = true;
        }
        window_.ScrollUp(count);
        cells_ = window_.Rows();
        ClearRows(kRows - count, kRows - 1);
        return;
    }
    int moved = bottom - top + 1 - count;
    std::memmove(Cell(top, 0), Cell(top + count, 0), static_cast<size_t>(moved * kRowBytes));
    ClearRows(bottom - count + 1, bottom);
}

void VtScreen::ScrollDown(int top, int bottom, int count) {
    count = std::min(count, bottom - top + 1);
    int moved = bottom - top + 1 - count;
    std::memmove(Cell(top + count, 0), Cell(top, 0), static_cast<size_t>(moved * kRowBytes));
    ClearRows(top, top + count - 1);
}

void VtScreen::ClearCells(int row, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, kColumns);
    if (from >= to) {
        return;
    }
    // A row of blanks in the erase colours, made again only when they change.
    const uint8_t attribute = EraseAttribute();
    if (blank_[1] != attribute) {
        for (int c = 0; c < kColumns; ++c) {
            blank_[static_cast<size_t>(c * 2)] = ' ';
            blank_[static_cast<size_t>(c * 2 + 1)] = attribute;
        }
    }
    // A whole row, the common case, in a copy of known size.
    if (to - from == kColumns) {
        std::memcpy(Cell(row, 0), blank_.data(), kRowBytes);
    } else {
        std::memcpy(Cell(row, from), blank_.data(), static_cast<size_t>((to - from) * 2));
    }
}

void VtScreen::ClearRows(int from, int to) {
    if (from > to) {
        return;
    }
    // The rows are one stretch of memory: its first row is cleared, then copied on.
    ClearCells(from, 0, kColumns);
    for (int r = from + 1; r <= to; ++r) {
        std::memcpy(Cell(r, 0), Cell(from, 0), kRowBytes);
    }
}

void VtScreen::EraseInDisplay(int how) {
    if (how == 0) {
        ClearCells(cursor_.row, cursor_.column, kColumns);
        ClearRows(cursor_.row + 1, kRows - 1);
    } else if (how == 1) {
        ClearRows(0, cursor_.row - 1);
        ClearCells(cursor_.row, 0, cursor_.column + 1);
    } else if (how == 2) {
        ClearRows(0, kRows - 1);
    }
}

void VtScreen::EraseInLine(int how) {
    if (how == 0) {
        ClearCells(cursor_.row, cursor_.column, kColumns);
    } else if (how == 1) {
        ClearCells(cursor_.row, 0, cursor_.column + 1);
    } else if (how == 2) {
        ClearCells(cursor_.row, 0, kColumns);
    }
}

void VtScreen::InsertCells(int count) {
    int column = cursor_.column;
    if (column >= kColumns) {
        return;
    }
    count = std::min(count, kColumns - column);
    std::memmove(Cell(cursor_.row, column + count), Cell(cursor_.row, column),
                 static_cast<size_t>((kColumns - column - count) * 2));
    ClearCells(cursor_.row, column, column + count);
}

void VtScreen::DeleteCells(int count) {
    int column = cursor_.column;
    if (column >= kColumns) {
        return;
    }
    count = std::min(count, kColumns - column);
    std::memmove(Cell(cursor_.row, column), Cell(cursor_.row, column + count),
                 static_cast<size_t>((kColumns - column - count) * 2));
    ClearCells(cursor_.row, kColumns - count, kColumns);
}

void VtScreen::InsertLines(int count) {
    if (cursor_.row < top_ || cursor_.row > bottom_) {
        return;
    }
    ScrollDown(cursor_.row, bottom_, count);
}

void VtScreen::DeleteLines(int count) {
    if (cursor_.row < top_ || cursor_.row > bottom_) {
        return;
    }
    int top = cursor_.row;
    count = std::min(count, bottom_ - top + 1);
    int moved = bottom_ - top + 1 - count;
    std::memmove(Cell(top, 0), Cell(top + count, 0), static_cast<size_t>(moved * kRowBytes));
    ClearRows(bottom_ - count + 1, bottom_);
}

void VtScreen::AlignmentPattern() {
    top_ = 0;
    bottom_ = kRows - 1;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            uint8_t* cell = Cell(r, c);
            cell[0] = 'E';
            cell[1] = 0x07;
        }
    }
    MoveTo(0, 0);
}

// ---- cursor

void VtScreen::MoveTo(int row, int column) {
    cursor_.row = std::clamp(row, 0, kRows - 1);
    cursor_.column = std::clamp(column, 0, kColumns - 1);
}

// A position counted from the scroll region's top in origin mode, kept inside the region.
void VtScreen::MoveToOrigin(int row, int column) {
    if (cursor_.origin) {
        cursor_.row = std::clamp(row + top_, top_, bottom_);
        cursor_.column = std::clamp(column, 0, kColumns - 1);
    } else {
        MoveTo(row, column);
    }
}

void VtScreen::SetRegion(int top, int bottom) {
    if (top >= bottom || bottom >= kRows) {
        return;
    }
    top_ = top;
    bottom_ = bottom;
    MoveToOrigin(0, 0);
}

void VtScreen::RestoreCursor() {
    cursor_.row = saved_.row;
    cursor_.column = std::min(saved_.column, kColumns - 1);
    cursor_.pen = saved_.pen;
    cursor_.charsets = saved_.charsets;
    cursor_.shift = saved_.shift;
    cursor_.origin = saved_.origin;
    UpdateAttribute();
}

void VtScreen::SoftReset() {
    insert_ = false;
    cursor_.origin = false;
    autoWrap_ = true;
    cursorVisible_ = true;
    cursorKeys_ = false;
    top_ = 0;
    bottom_ = kRows - 1;
    cursor_.pen = Pen{};
    cursor_.charsets = {'B', 'B'};
    cursor_.shift = 0;
    saved_ = Cursor{};
    UpdateAttribute();
}

void VtScreen::EnterAlternate(bool saveCursor) {
    if (alternate_) {
        return;
    }
    if (saveCursor) {
        alternateSaved_ = cursor_;
    }
    std::memcpy(mainCells_.data(), cells_, mainCells_.size());
    alternate_ = true;
    ClearRows(0, kRows - 1);
}

void VtScreen::LeaveAlternate(bool restoreCursor) {
    if (!alternate_) {
        return;
    }
    std::memcpy(cells_, mainCells_.data(), mainCells_.size());
    alternate_ = false;
    if (restoreCursor) {
        cursor_ = alternateSaved_;
        UpdateAttribute();
    }
}

// ---- sequences

void VtScreen::EscDispatch(const Sequence& s) {
    if (int broken = utf8_.Abandon()) {
        StandIns(broken);
    }
    if (s.tooManyIntermediates) {
        return;
    }
    char intermediate = s.Intermediate();
    if (intermediate == '(' || intermediate == ')') {
        // The British set differs from ASCII only in #, which the reference VT leaves as it is.
        if (s.final == 'B' || s.final == '0' || s.final == 'A') {
            cursor_.charsets[intermediate == '(' ? 0 : 1] = s.final == '0' ? '0' : 'B';
        }
        return;
    }
    if (intermediate == '#') {
        if (s.final == '8') {
            AlignmentPattern();
        }
        return;
    }
    if (s.intermediateCount != 0) {
        return;
    }
    switch (s.final) {
        case '7':
            SaveCursor();
            break;
        case '8':
            RestoreCursor();
            break;
        case 'D':
            Index();
            break;
        case 'E':
            CarriageReturn();
            Index();
            break;
        case 'M':
            ReverseIndex();
            break;
        case 'H':
            tabs_.set(static_cast<size_t>(ClampedColumn()));
            break;
        case 'c':
            Reset();
            break;
        default:
            // = and > (keypad modes) change nothing the keys send here.
            break;
    }
}

void VtScreen::CsiDispatch(const Sequence& s) {
    if (int broken = utf8_.Abandon()) {
        StandIns(broken);
    }
    if (s.tooManyIntermediates) {
        return;
    }
    char intermediate = s.Intermediate();
    if (s.intermediateCount != 0) {
        if (intermediate == '!' && s.final == 'p' && s.marker == 0) {
            SoftReset();
        }
        return;
    }
    if (s.marker == '?') {
        if (s.final == 'h' || s.final == 'l') {
            for (int i = 0; i < s.count; ++i) {
                SetPrivateMode(s.Param(i, 0), s.final == 'h');
            }
        } else if (s.final == 'J') {
            EraseInDisplay(s.Param(0, 0));
        } else if (s.final == 'K') {
            EraseInLine(s.Param(0, 0));
        }
        return;
    }
    if (s.marker == '>') {
        if (s.final == 'c' && s.Param(0, 0) == 0) {
            answers_ += kSecondaryAttributes;
        }
        return;
    }
    if (s.marker != 0) {
        return;
    }
    int row = cursor_.row;
    int column = ClampedColumn();
    switch (s.final) {
        case '@':
            InsertCells(s.Count(0));
            break;
        case 'A':
            MoveTo(std::max(row - s.Count(0), row >= top_ ? top_ : 0), column);
            break;
        case 'B':
        case 'e':
            MoveTo(std::min(row + s.Count(0), row <= bottom_ ? bottom_ : kRows - 1), column);
            break;
        case 'C':
        case 'a':
            MoveTo(row, column + s.Count(0));
            break;
        case 'D':
            // From a pending wrap the count starts one past the last column, as it does in the
            // reference VT.
            MoveTo(row, cursor_.column - s.Count(0));
            break;
        case 'E':
            MoveTo(std::min(row + s.Count(0), row <= bottom_ ? bottom_ : kRows - 1), 0);
            break;
        case 'F':
            MoveTo(std::max(row - s.Count(0), row >= top_ ? top_ : 0), 0);
            break;
        case 'G':
        case '`':
            MoveTo(row, s.Count(0) - 1);
            break;
        case 'H':
        case 'f':
            MoveToOrigin(s.Count(0) - 1, s.Count(1) - 1);
            break;
        case 'I':
            Tab(s.Count(0));
            break;
        case 'J':
            EraseInDisplay(s.Param(0, 0));
            break;
        case 'K':
            EraseInLine(s.Param(0, 0));
            break;
        case 'L':
            InsertLines(s.Count(0));
            break;
        case 'M':
            DeleteLines(s.Count(0));
            break;
        case 'P':
            DeleteCells(s.Count(0));
            break;
        case 'S':
            ScrollUp(top_, bottom_, s.Count(0));
            break;
        case 'T':
            if (s.count <= 1) {
                ScrollDown(top_, bottom_, s.Count(0));
            }
            break;
        case 'X':
            ClearCells(row, cursor_.column, cursor_.column + s.Count(0));
            break;
        case 'Z':
            BackTab(s.Count(0));
            break;
        case 'b':
            // The last character again, to the end of the row at most, as the reference VT does.
            if (lastGlyph_ != 0) {
                for (int k = std::min(s.Count(0), kColumns - cursor_.column); k > 0; --k) {
                    PutGlyph(lastGlyph_, lastWidth_);
                }
            }
            break;
        case 'c':
            if (s.Param(0, 0) == 0) {
                answers_ += kPrimaryAttributes;
            }
            break;
        case 'd':
            MoveToOrigin(s.Count(0) - 1, column);
            break;
        case 'g':
            if (s.Param(0, 0) == 0) {
                tabs_.reset(static_cast<size_t>(column));
            } else if (s.Param(0, 0) == 3) {
                tabs_.reset();
            }
            break;
        case 'h':
        case 'l':
            SetMode(s, s.final == 'h');
            break;
        case 'm':
            SelectGraphicRendition(s);
            break;
        case 'n':
            DeviceStatus(s);
            break;
        case 'r':
            SetRegion(s.Count(0) - 1, s.Param(1, 0) == 0 ? kRows - 1 : s.Param(1, 0) - 1);
            break;
        case 's':
            SaveCursor();
            break;
        case 'u':
            RestoreCursor();
            break;
        case 't':
            if (s.Param(0, 0) == 18) {
                answers_ += kTextAreaSize;
            }
            break;
        default:
            break;
    }
}

void VtScreen::SetMode(const Sequence& s, bool on) {
    for (int i = 0; i < s.count; ++i) {
        int mode = s.Param(i, 0);
        if (mode == 4) {
            insert_ = on;
        } else if (mode == 20) {
            newLine_ = on;
        }
    }
}

void VtScreen::SetPrivateMode(int mode, bool on) {
    switch (mode) {
        case 1:
            cursorKeys_ = on;
            break;
        case 3:
            // The screen stays 80 columns wide; a change of width clears it, as on a VT.
            top_ = 0;
            bottom_ = kRows - 1;
            ClearRows(0, kRows - 1);
            MoveTo(0, 0);
            break;
        case 6:
            cursor_.origin = on;
            MoveToOrigin(0, 0);
            break;
        case 7:
            autoWrap_ = on;
            break;
        case 25:
            cursorVisible_ = on;
            break;
        case 47:
        case 1047:
        case 1049:
            if (on) {
                EnterAlternate(mode == 1049);
            } else {
                LeaveAlternate(mode == 1049);
            }
            break;
        default:
            // 2004 (bracketed paste) and the rest: accepted, nothing to do on this screen.
            break;
    }
}

void VtScreen::DeviceStatus(const Sequence& s) {
    int what = s.Param(0, 0);
    if (what == 5) {
        answers_ += "\x1b[0n";
    } else if (what == 6) {
        int row = cursor_.row - (cursor_.origin ? top_ : 0);
        answers_ +=
            "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(ClampedColumn() + 1) + "R";
    }
}

// A colour given as 5;n or 2;r;g;b after 38 or 48 (or as colon sub-parameters); i is left on
// the last parameter taken. -2 when the form is not one of these.
int VtScreen::ExtendedColour(const Sequence& s, int& i) {
    int kind = s.Param(i + 1, -1);
    if (kind == 5 && i + 2 < s.count) {
        i += 2;
        return IndexedColour(std::min(s.Param(i, 0), 255));
    }
    if (kind == 2) {
        // The colon form may carry a colour-space number before the three components.
        int first = i + 2;
        if (s.IsSub(i + 1) && i + 5 < s.count && s.IsSub(i + 5)) {
            ++first;
        }
        if (first + 2 < s.count) {
            i = first + 2;
            auto component = [&](int k) { return std::min(s.Param(k, 0), 255); };
            return NearestColour(component(first), component(first + 1), component(first + 2));
        }
    }
    i = s.count;
    return -2;
}

void VtScreen::SelectGraphicRendition(const Sequence& s) {
    Pen& pen = cursor_.pen;
    if (s.count == 0) {
        pen = Pen{};
    }
    for (int i = 0; i < s.count; ++i) {
        int p = s.Param(i, 0);
        if (p == 0) {
            pen = Pen{};
        } else if (p == 1) {
            pen.bold = true;
        } else if (p == 4) {
            pen.underline = true;
        } else if (p == 5 || p == 6) {
            pen.blink = true;
        } else if (p == 7) {
            pen.reverse = true;
        } else if (p == 8) {
            pen.invisible = true;
        } else if (p == 22) {
            pen.bold = false;
        } else if (p == 24) {
            pen.underline = false;
        } else if (p == 25) {
            pen.blink = false;
        } else if (p == 27) {
            pen.reverse = false;
        } else if (p == 28) {
            pen.invisible = false;
        } else if (p >= 30 && p <= 37) {
            pen.foreground = p - 30;
        } else if (p == 39) {
            pen.foreground = -1;
        } else if (p >= 40 && p <= 47) {
            pen.background = p - 40;
        } else if (p == 49) {
            pen.background = -1;
        } else if (p >= 90 && p <= 97) {
            pen.foreground = p - 90 + 8;
        } else if (p >= 100 && p <= 107) {
            pen.background = p - 100 + 8;
        } else if (p == 38 || p == 48) {
            int colour = ExtendedColour(s, i);
            if (colour >= 0) {
                (p == 38 ? pen.foreground : pen.background) = colour;
            }
        }
        // 2 (faint) and the rest leave the cell as it is.
    }
    UpdateAttribute();
}

void VtScreen::UpdateAttribute() {
    const Pen& pen = cursor_.pen;
    int foreground = pen.foreground < 0 ? 7 : pen.foreground;
    if (pen.bold) {
        foreground |= 8;
    }
    if (pen.underline && pen.foreground < 0) {
        foreground = kUnderlineColour | (foreground & 8);
    }
    int fg = PaletteColour(foreground);
    int bg = pen.background < 0 ? 0 : PaletteColour(pen.background);
    if (pen.reverse) {
        std::swap(fg, bg);
    }
    if (pen.invisible) {
        fg = bg;
    }
    attribute_ = static_cast<uint8_t>((fg & 0x0F) | (bg & 0x07) << 4 | (pen.blink ? 0x80 : 0));
}

// Erased cells take the background in force, as a VT with colour does.
uint8_t VtScreen::EraseAttribute() const {
    int bg = cursor_.pen.background < 0 ? 0 : PaletteColour(cursor_.pen.background);
    return static_cast<uint8_t>(0x07 | (bg & 0x07) << 4);
}

// ---- the emulator

void Emulator::FeedWithout(std::string_view bytes, char left, char out) {
    screen_.AdoptCursor();
    // Each character is looked for by memchr, far faster than a test of every byte.
    const char* from = bytes.data();
    const char* end = from + bytes.size();
    auto next = [&](char c) {
        const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    const char* nextLeft = next(left);
    const char* nextOut = next(out);
    for (;;) {
        const char* cut = std::min(nextLeft, nextOut);
        parser_.Feed(std::string_view(from, static_cast<size_t>(cut - from)), screen_);
        if (cut == end) {
            break;
        }
        from = cut + 1;
        if (nextLeft == cut) {
            nextLeft = next(left);
        }
        if (nextOut == cut) {
            nextOut = next(out);
        }
    }
    screen_.PlaceCursor();
}

}  // namespace nattern::vt
