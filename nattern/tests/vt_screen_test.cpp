/*
 * Draws byte strings through an Emulator onto a text memory and checks the cells, attributes,
 * cursor, answers, bells, scrolled-off rows and finished lines. Terminal holds the two together,
 * and the table tests build a new one for each case, so that no mode or colour passes from one to
 * the next. Rows scrolled off and lines done are told through callbacks, which have to be set
 * before the bytes are fed. The longer tests compare the screen with a simple model of rows, or
 * check limits that random bytes must not break.
 */
#include "nattern/vt/vt_screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "nattern/vt/glyphs.h"

namespace nattern::vt {
namespace {

// A text memory with an emulator on it, the cursor at the top left.
struct Terminal {
    explicit Terminal(Flavour flavour = Flavour::kVt220) : emulator(screen, flavour) {}

    Terminal& Feed(std::string_view bytes) {
        emulator.Feed(bytes);
        return *this;
    }
    // Trailing blanks are cut, so an expected text can't tell a blank that was written from one
    // that never was. On a blank row the search gives npos, npos + 1 wraps to 0, and the result is
    // empty.
    std::string Row(int row) const {
        std::string text = screen.RowText(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    // 1-based, as the text memory counts.
    std::pair<int, int> Cursor() const { return {screen.row(), screen.column()}; }

    // Declared before the emulator because members are built in the order of declaration and the
    // emulator's constructor takes the screen.
    console::TextScreen screen;
    Emulator emulator;
};

// One stream for a fresh kVt220 terminal, with the single row that is looked at and the cursor
// afterwards as row and column, both from 1. The text must have no trailing blanks, as Row cuts
// them off.
struct ScreenCase {
    const char* name;
    std::string bytes;
    int row;
    std::string text;
    std::pair<int, int> cursor;
};

TEST(VtScreenTest, SequencesInCellsAndCursorOut) {
    // Exactly one full row. The wrap is then pending: the cursor is reported at column 80, and
    // only the next character moves to row 2.
    std::string eighty(80, 'x');
    // A pending wrap counts as one column past 80 when moving left: a backspace leads to column
    // 80, and CSI 2D to 79. In origin mode rows count from the region's top, so with region 5 to
    // 10 position 2;3 is screen row 5 + 2 - 1 = 6. A repeat stops at the edge: after 78 dashes
    // only two of three fit, and the x wraps. A character without a place in CP437 shows as 0xFE,
    // and so does each byte of the malformed and cut sequences here.
    const ScreenCase cases[] = {
        {"text", "abc", 1, "abc", {1, 4}},
        {"pending wrap stays on the row", eighty, 1, eighty, {1, 80}},
        {"the next character wraps", eighty + "y", 2, "y", {2, 2}},
        {"CR LF", "ab\r\ncd", 2, "cd", {2, 3}},
        {"LF keeps the column", "ab\ncd", 2, "  cd", {2, 5}},
        {"position", "\x1b[5;10Hx", 5, "         x", {5, 11}},
        {"position clamps", "\x1b[99;99Hx", 24, std::string(79, ' ') + "x", {24, 80}},
        {"tab stops", "a\tb\tc", 1, "a       b       c", {1, 18}},
        {"tab set and clear", "\x1b[3g\x1b[1;5H\x1bH\r\tx", 1, "    x", {1, 6}},
        {"tab forward and back", "\x1b[2Ix\x1b[2Zy", 1, "        y       x", {1, 10}},
        {"backspace", "abc\b\bX", 1, "aXc", {1, 3}},
        {"backspace from a pending wrap", eighty + "\bZ", 1, std::string(79, 'x') + "Z", {1, 80}},
        {"cursor left from a pending wrap",
         eighty + "\x1b[2DZ",
         1,
         std::string(78, 'x') + "Zx",
         {1, 80}},
        {"a change of width clears", "abc\x1b[?3h", 1, "", {1, 1}},
        {"cursor moves", "\x1b[3B\x1b[4Cx\x1b[2Ay\x1b[3Dz", 2, "   z y", {2, 5}},
        {"column and row absolute", "\x1b[7Gx\x1b[3dy", 3, "       y", {3, 9}},
        {"next and previous line", "ab\x1b[2Ex\x1b[Fy", 2, "y", {2, 2}},
        {"relative column and row", "\x1b[3ax\x1b[2ey", 3, "    y", {3, 6}},
        {"erase to end of line", "abcdef\x1b[1;3H\x1b[K", 1, "ab", {1, 3}},
        {"erase to start of line", "abcdef\x1b[1;3H\x1b[1K", 1, "   def", {1, 3}},
        {"erase line", "abcdef\x1b[2K", 1, "", {1, 7}},
        {"erase display below", "ab\r\ncd\x1b[1;2H\x1b[J", 2, "", {1, 2}},
        {"erase display above", "ab\r\ncd\r\nef\x1b[2;1H\x1b[1J", 3, "ef", {2, 1}},
        {"erase characters", "abcdef\x1b[1;2H\x1b[3X", 1, "a   ef", {1, 2}},
        {"insert characters", "abcdef\x1b[1;2H\x1b[2@", 1, "a  bcdef", {1, 2}},
        {"delete characters", "abcdef\x1b[1;2H\x1b[2P", 1, "adef", {1, 2}},
        {"insert mode", "abc\x1b[1;2H\x1b[4hXY\x1b[4l", 1, "aXYbc", {1, 4}},
        {"insert line", "a\r\nb\x1b[1;1H\x1b[L", 2, "a", {1, 1}},
        {"delete line", "a\r\nb\r\nc\x1b[1;1H\x1b[M", 2, "c", {1, 1}},
        {"insert line keeps the column", "ab\x1b[1;2H\x1b[Lx", 1, " x", {1, 3}},
        {"lines outside the region stay", "a\x1b[5;10r\x1b[1;1H\x1b[M", 1, "a", {1, 1}},
        {"scroll region", "\x1b[2;3r\x1b[3;1Ha\nb\nc", 2, " b", {3, 4}},
        {"scroll up and down", "a\r\nb\x1b[S", 1, "b", {2, 2}},
        {"scroll up by more than one", "a\r\nb\r\nc\x1b[2S", 1, "c", {3, 2}},
        {"scroll down", "a\x1b[2T", 3, "a", {1, 2}},
        {"reverse index at the top", "a\x1bMb", 2, "a", {1, 3}},
        {"index and next line",
         "ab\x1b"
         "Dc\x1b"
         "Ed",
         3,
         "d",
         {3, 2}},
        {"origin mode", "\x1b[5;10r\x1b[?6h\x1b[2;3Hx", 6, "  x", {6, 4}},
        {"no autowrap", "\x1b[?7l" + eighty + "yz", 1, std::string(79, 'x') + "z", {1, 80}},
        {"save and restore",
         "\x1b[3;4H\x1b"
         "7\x1b[H\x1b"
         "8x",
         3,
         "   x",
         {3, 5}},
        {"CSI s and u", "\x1b[3;4H\x1b[s\x1b[H\x1b[ux", 3, "   x", {3, 5}},
        {"new line mode", "\x1b[20hab\ncd", 2, "cd", {2, 3}},
        {"alternate screen", "main\x1b[?1049h\x1b[2Jalt\x1b[?1049l", 1, "main", {1, 5}},
        {"alignment pattern", "\x1b#8", 24, std::string(80, 'E'), {1, 1}},
        {"full reset",
         "abc\x1b"
         "c",
         1,
         "",
         {1, 1}},
        {"soft reset keeps the text", "abc\x1b[!p", 1, "abc", {1, 4}},
        {"DEC graphics", "\x1b(0lqk\x1b(Bq", 1, "\xda\xc4\xbfq", {1, 5}},
        {"DEC graphics in G1", "\x1b)0\x0eqx\x0fq", 1, "\xc4\xb3q", {1, 4}},
        {"British set as ASCII", "\x1b(0\x1b(A#q", 1, "#q", {1, 3}},
        {"UTF-8 in CP437",
         "\xc3\xa9\xe2\x94\x80\xce\xb1\xe2\x96\x88",
         1,
         "\x82\xc4\xe0\xdb",
         {1, 5}},
        {"UTF-8 faces and arrows", "\xe2\x98\xba\xe2\x86\x91", 1, "\x01\x18", {1, 3}},
        {"not in CP437", "\xe2\x82\xac!", 1, "\xfe!", {1, 3}},
        {"malformed bytes", "\xff\xc3(\x80", 1, "\xfe\xfe(\xfe", {1, 5}},
        {"cut short by a control", "\xe2\x94\r", 1, "\xfe\xfe", {1, 1}},
        {"double width", "\xe4\xb8\xadx", 1, "\xfe x", {1, 4}},
        {"combining accent composed",
         "e\xcc\x81n\xcc\x83"
         "A\xcc\x8ax",
         1,
         "\x82\xa4\x8fx",
         {1, 5}},
        {"combining mark without its letter dropped", "q\xcc\x81\xcc\x81x", 1, "qx", {1, 3}},
        {"combining mark after a line feed has no letter", "e\n\xcc\x81", 2, "", {2, 2}},
        {"unknown sequences consumed",
         "\x1b[?1000;1006h\x1b]8;;u\x1b\\a\x1b[>4;1m\x1bPq\x1b\\",
         1,
         "a",
         {1, 2}},
        {"repeat", "ab\x1b[3bc", 1, "abbbbc", {1, 7}},
        {"repeat stops at the row's end", std::string(78, '-') + "\x1b[3bx", 2, "x", {2, 2}},
        {"DEL ignored",
         "a\x7f"
         "b",
         1,
         "ab",
         {1, 3}},
        {"other controls ignored",
         "a\x01\x02\x05\x1c"
         "b",
         1,
         "ab",
         {1, 3}},
    };
    for (const ScreenCase& c : cases) {
        Terminal t;
        t.Feed(c.bytes);
        EXPECT_EQ(t.Row(c.row), c.text) << c.name;
        EXPECT_EQ(t.Cursor(), c.cursor) << c.name;
    }
}

// The renditions to set and the text attribute expected: foreground in bits 0 to 2, brightness in
// bit 3, background in bits 4 to 6, blink in bit 7.
struct AttributeCase {
    const char* name;
    std::string sgr;
    uint8_t attribute;
};

TEST(VtScreenTest, RenditionsAsTextAttributes) {
    // SGR counts red as 1 and blue as 4, the text attribute the other way round, so 31 gives 0x04
    // and 44 gives 0x17. Green on red is 0x42, and reversed 0x24. Invisible text takes the
    // background's colour: on blue, 0x11. A bright background has no bit of its own here, as bit 7
    // is blink, so 104 gives the same 0x17 as 44.
    const AttributeCase cases[] = {
        {"default", "", 0x07},
        {"bold is bright", "\x1b[1m", 0x0F},
        {"red", "\x1b[31m", 0x04},
        {"bright red by bold", "\x1b[1;31m", 0x0C},
        {"bright red", "\x1b[91m", 0x0C},
        {"blue background", "\x1b[44m", 0x17},
        {"yellow on blue", "\x1b[33;44m", 0x16},
        {"reverse", "\x1b[7m", 0x70},
        {"reverse colours", "\x1b[32;41;7m", 0x24},
        {"blink", "\x1b[5m", 0x87},
        {"underline in cyan", "\x1b[4m", 0x03},
        {"bold underline", "\x1b[1;4m", 0x0B},
        {"underlined colour keeps it", "\x1b[4;32m", 0x02},
        {"invisible", "\x1b[8;44m", 0x11},
        {"reset", "\x1b[1;31;44m\x1b[0m", 0x07},
        {"resets one by one", "\x1b[1;4;5;7;8m\x1b[22;24;25;27;28m", 0x07},
        {"default colours", "\x1b[31;44m\x1b[39;49m", 0x07},
        {"256 colours", "\x1b[38;5;196m", 0x0C},
        {"256 colours low", "\x1b[38;5;4m", 0x01},
        {"256 greys", "\x1b[48;5;232m", 0x07},
        {"24-bit", "\x1b[38;2;0;0;170m", 0x01},
        {"24-bit colon form", "\x1b[38:2::170:0:0m", 0x04},
        {"24-bit background", "\x1b[48;2;0;170;0m", 0x27},
        {"bright background loses brightness", "\x1b[104m", 0x17},
        {"faint changes nothing", "\x1b[2m", 0x07},
    };
    for (const AttributeCase& c : cases) {
        Terminal t;
        // A rendition draws nothing by itself; the X carries it into the first cell, where it can
        // be read.
        t.Feed(c.sgr + "X");
        EXPECT_EQ(t.screen.CharAt(1, 1), 'X') << c.name;
        EXPECT_EQ(t.screen.AttributeAt(1, 1), c.attribute) << c.name;
    }
}

TEST(VtScreenTest, ErasedCellsTakeTheBackground) {
    Terminal t;
    // Nothing is written at row 12, column 40, so its 0x17 can only come from the erase using the
    // current background.
    t.Feed("\x1b[44m\x1b[2J");
    EXPECT_EQ(t.screen.AttributeAt(12, 40), 0x17);
    // Erasing the display left the cursor at the top left, so this erases row 1 with the default
    // colours again.
    t.Feed("\x1b[0m\x1b[K");
    EXPECT_EQ(t.screen.AttributeAt(1, 1), 0x07);
}

// The bytes a host sends and what the terminal must send back; an empty answer means that it stays
// silent.
struct AnswerCase {
    const char* name;
    std::string asked;
    std::string answer;
};

TEST(VtScreenTest, AnswersOnTheLine) {
    // The cursor report follows origin mode: with the region from row 4, position 2;1 is screen
    // row 5 but is reported as 2;1. The text area is given as 24 rows, without the text memory's
    // row 25.
    const AnswerCase cases[] = {
        {"primary attributes", "\x1b[c", "\x1b[?62;1;2;6;7;8;9c"},
        {"primary attributes with 0", "\x1b[0c", "\x1b[?62;1;2;6;7;8;9c"},
        {"secondary attributes", "\x1b[>c", "\x1b[>1;10;0c"},
        {"status", "\x1b[5n", "\x1b[0n"},
        {"cursor position", "\x1b[3;5H\x1b[6n", "\x1b[3;5R"},
        {"cursor position in origin mode", "\x1b[4;20r\x1b[?6h\x1b[2;1H\x1b[6n", "\x1b[2;1R"},
        {"text area size", "\x1b[18t", "\x1b[8;24;80t"},
        {"other window reports ignored", "\x1b[14t\x1b[21t", ""},
    };
    for (const AnswerCase& c : cases) {
        Terminal t;
        t.Feed(c.asked);
        EXPECT_EQ(t.emulator.screen().TakeAnswers(), c.answer) << c.name;
    }
}

TEST(VtScreenTest, ModesTheKeysRead) {
    Terminal t;
    VtScreen& s = t.emulator.screen();
    EXPECT_FALSE(s.cursorKeysApplication());
    t.Feed("\x1b[?1h\x1b[20h\x1b[?25l");
    EXPECT_TRUE(s.cursorKeysApplication());
    EXPECT_TRUE(s.newLineMode());
    // The cursor's visibility is read from the text memory, while the two key modes are read from
    // the VtScreen.
    EXPECT_FALSE(t.screen.cursorVisible());
    t.Feed("\x1b[?1l\x1b[20l\x1b[?25h");
    EXPECT_FALSE(s.cursorKeysApplication());
    EXPECT_FALSE(s.newLineMode());
    EXPECT_TRUE(t.screen.cursorVisible());
    t.Feed("\x07\x07");
    // Bells are counted: two in one block give 2, not just a sign that one rang.
    EXPECT_EQ(s.TakeBells(), 2);
}

TEST(VtScreenTest, AnsiShowsControlGlyphsAndCp437Bytes) {
    Terminal t(Flavour::kAnsi);
    // In this flavour 0x0E, 0x1A and 0x7F are drawn as glyphs instead of shifting the character
    // set, aborting or being ignored, and bytes from 0x80 up are CP437 characters, not UTF-8. CSI
    // s and u bring the cursor back after the B, so the C lands right behind the A.
    t.Feed("\x01\x02\x03\x0e\x1a\x7f\xc4\xcd\xb0 \x1b[1;33;44mA\x1b[s\x1b[5;5HB\x1b[uC");
    EXPECT_EQ(t.Row(1), "\x01\x02\x03\x0e\x1a\x7f\xc4\xcd\xb0 AC");
    // Nine glyphs and a blank put the A in column 11. Bold yellow is 6 + 8 = 0xE, on blue 1, hence
    // 0x1E.
    EXPECT_EQ(t.screen.AttributeAt(1, 11), 0x1E);
    EXPECT_EQ(t.screen.CharAt(5, 5), 'B');
    t.Feed("\r\nx\ty\b\bz\x07");
    // The tab leads to column 9, where y is drawn; two backspaces from column 10 lead to 8, so z
    // stands just before y.
    EXPECT_EQ(t.Row(2), "x      zy");
    EXPECT_EQ(t.emulator.screen().TakeBells(), 1);
}

TEST(VtScreenTest, RowsScrolledOffAndLinesDone) {
    Terminal t;
    std::vector<std::string> off;
    std::vector<std::string> done;
    VtScreen& s = t.emulator.screen();
    s.onScrolledOff = [&](const uint8_t* cells) {
        std::string text;
        for (int c = 0; c < 80; ++c) {
            // A row comes as 80 pairs of character and attribute, so the characters are at the
            // even offsets.
            text += static_cast<char>(cells[c * 2]);
        }
        off.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    };
    s.onLineDone = [&](std::string_view text) { done.emplace_back(text); };
    for (int i = 1; i <= 30; ++i) {
        // The colour change in the middle of each line must not appear in the text of the line
        // done.
        t.Feed("line " + std::to_string(i) + "\x1b[31m!\x1b[m\r\n");
    }
    // The first 23 line feeds take the cursor from row 1 to row 24; each of the other 7 scrolls
    // one row off.
    ASSERT_EQ(off.size(), 7u);
    EXPECT_EQ(off.front(), "line 1!");
    EXPECT_EQ(off.back(), "line 7!");
    // A line is told when it ends, not when it leaves the screen, so all 30 are there although 23
    // of them are still showing.
    ASSERT_EQ(done.size(), 30u);
    EXPECT_EQ(done[29], "line 30!");
    // A scroll region or the alternate screen keeps its rows to itself.
    t.Feed("\x1b[1;10r\x1b[10H\n\n\x1b[r\x1b[?1049h\x1b[24H\n\n\x1b[?1049l");
    // Still the seven rows from before: neither the scrolling inside the region nor that on the
    // alternate screen was told.
    EXPECT_EQ(off.size(), 7u);
}

// Far more lines than the screen holds, with a few scrolls of several rows, nobody looking
// meanwhile: the rows on the screen and those told as they scrolled off are those of a screen
// that moves its rows up one by one.
TEST(VtScreenTest, ManyLinesScrollOffInOrderWhileNobodyLooks) {
    Terminal t;
    std::vector<std::string> off;
    t.emulator.screen().onScrolledOff = [&](const uint8_t* cells) {
        // The row is copied during the call, characters and attributes, because the comparison
        // comes only after everything has been fed.
        off.emplace_back(reinterpret_cast<const char*>(cells), 160);
    };
    std::vector<std::string> rows(24, std::string());
    std::vector<std::string> modelOff;
    int row = 0;
    // The model's scroll by one row: the top row goes to the list of those scrolled off and a
    // blank one comes in at the bottom.
    auto scroll = [&] {
        modelOff.push_back(rows[0]);
        rows.erase(rows.begin());
        rows.emplace_back();
    };
    std::string block;
    for (int line = 1; line <= 2000; ++line) {
        std::string text = "line " + std::to_string(line);
        block += text + "\r\n";
        rows[static_cast<size_t>(row)] = text;
        // A line feed scrolls only on the last row; above it, it just moves down.
        if (row == 23) {
            scroll();
        } else {
            ++row;
        }
        if (line % 97 == 0) {
            int count = 1 + line % 5;
            block += "\x1b[" + std::to_string(count) + "S";
            for (int k = 0; k < count; ++k) {
                scroll();
            }
        }
        if (line % 37 == 0) {
            // Each block holds 37 lines, more than the screen's 24 rows, so many rows are written
            // and scrolled off within a single Feed.
            t.Feed(block);
            block.clear();
        }
    }
    // The rest: 2000 is 54 times 37 plus 2, so two lines are still waiting here.
    t.Feed(block);
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(t.Row(r + 1), rows[static_cast<size_t>(r)]) << "row " << r + 1;
    }
    // The sizes must agree before the loop, which indexes the model's list by the positions of the
    // other.
    ASSERT_EQ(off.size(), modelOff.size());
    for (size_t k = 0; k < off.size(); ++k) {
        std::string text;
        for (int c = 0; c < 80; ++c) {
            text += off[k][static_cast<size_t>(c * 2)];
        }
        ASSERT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), modelOff[k]) << k;
    }
}

TEST(VtScreenTest, RowTwentyFiveIsNeverWritten) {
    Terminal t;
    t.screen.Locate(25, 1);
    for (int c = 0; c < 80; ++c) {
        // Only the character byte of each cell is set; RowText below compares just the characters.
        t.screen.PokeByte(console::TextScreen::CellOffset(25, c + 1), 'L');
    }
    // Back to the top, so that the stream starts on the VT's own rows and not on row 25.
    t.screen.Locate(1, 1);
    // Each step could reach the bottom row if the screen were taken to have 25 rows: moving down
    // and positioning past the end, erasing, the alignment pattern, line feeds at the bottom,
    // inserting and deleting lines, scrolling both ways and the full reset.
    t.Feed(
        "\x1b[99B\x1b[2J\x1b#8\x1b[99;99H\n\n\nxyz\x1b[L\x1b[M\x1b[T\x1b[S\x1b"
        "c");
    EXPECT_EQ(t.screen.RowText(25), std::string(80, 'L'));
}

TEST(VtScreenTest, StartsAtTheTextMemorysCursorKeepingItsRows) {
    console::TextScreen screen;
    for (char c : std::string("banner\r")) {
        // Written straight into the text memory, before there is an emulator; the carriage return
        // there ends the line, so the cursor waits at the start of row 2.
        screen.Put(static_cast<uint8_t>(c));
    }
    // Neither building the emulator nor its first Feed may clear the screen or move the cursor
    // home: the x has to land on row 2 under the banner.
    Emulator emulator(screen, Flavour::kVt220);
    emulator.Feed("x");
    EXPECT_EQ(screen.RowText(1).substr(0, 7), "banner ");
    EXPECT_EQ(screen.RowText(2).substr(0, 2), "x ");
}

// Random bytes in either flavour: no crash, the parser back in the ground state after CAN, the
// cursor on the 24x80 screen and row 25 as it was.
TEST(VtScreenTest, RandomBytesKeepAScreenOf24By80) {
    for (Flavour flavour : {Flavour::kVt220, Flavour::kAnsi}) {
        Terminal t(flavour);
        std::mt19937 random(flavour == Flavour::kVt220 ? 220 : 437);
        std::string block(1 << 16, '\0');
        // Escape-rich noise: every byte value, with ESC [ and digits more often.
        const char rich[] = "\x1b[0123456789;?m\x1b]\x07\x18";
        for (int round = 0; round < 160; ++round) {
            for (char& c : block) {
                uint32_t r = random();
                // The lowest two bits choose the source, so about one byte in four comes from the
                // rich list, while the index and the plain byte use other bits of the same number.
                // The list's size less one leaves out its terminating NUL.
                c = (r & 3) == 0 ? rich[(r >> 8) % (sizeof rich - 1)] : static_cast<char>(r >> 16);
            }
            t.Feed(block);
            t.Feed("\x18");
            ASSERT_EQ(t.emulator.parser().state(), State::kGround);
            // Checked after every block, and fatal, so a failure stops at the first round that
            // broke a limit.
            ASSERT_GE(t.screen.row(), 1);
            ASSERT_LE(t.screen.row(), 24);
            ASSERT_GE(t.screen.column(), 1);
            ASSERT_LE(t.screen.column(), 80);
            // The noise now and then happens to form a request; the answers are taken each round
            // rather than left to gather.
            t.emulator.screen().TakeAnswers();
        }
        EXPECT_EQ(t.screen.RowText(25), std::string(80, ' ')) << "row 25 untouched";
    }
}

}  // namespace
}  // namespace nattern::vt
