#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

void WriteText(TextScreen& screen, std::string_view text) {
    for (char c : text) {
        screen.Put(static_cast<uint8_t>(c));
    }
}

TEST(TextScreen, CellOffsetsFollowTextMemory) {
    TextScreen screen;
    screen.SetColour(15, 1);
    screen.Locate(3, 5);
    WriteText(screen, "A");
    int offset = (3 - 1) * 160 + (5 - 1) * 2;
    EXPECT_EQ(screen.PeekByte(offset), 'A');
    EXPECT_EQ(screen.PeekByte(offset + 1), 0x1F);
    screen.PokeByte(offset, 'Z');
    EXPECT_EQ(screen.CharAt(3, 5), 'Z');
}

TEST(TextScreen, BlinkingForegroundSetsBitSeven) {
    EXPECT_EQ(MakeAttribute(31, 0), 0x8F);
    EXPECT_EQ(MakeAttribute(0, 7), 0x70);
    EXPECT_EQ(MakeAttribute(7, 0), 0x07);
}

TEST(TextScreen, ControlCodesMoveTheCursor) {
    struct Case {
        const char* text;
        int row;
        int column;
    };
    const Case cases[] = {
        {"ab\r", 2, 1},        {"ab\r\n", 2, 1}, {"ab\n", 2, 1},   {"ab\n\n", 3, 1}, {"a\t", 1, 9},
        {"12345678\t", 1, 17}, {"ab\x1d", 1, 2}, {"ab\x1c", 1, 4}, {"\x1d", 1, 1},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        WriteText(screen, c.text);
        EXPECT_EQ(screen.row(), c.row) << c.text;
        EXPECT_EQ(screen.column(), c.column) << c.text;
    }
}

TEST(TextScreen, OtherControlCodesAreGlyphs) {
    TextScreen screen;
    WriteText(screen, "\x11\x10\x7f");
    EXPECT_EQ(screen.CharAt(1, 1), 0x11);
    EXPECT_EQ(screen.CharAt(1, 2), 0x10);
    EXPECT_EQ(screen.CharAt(1, 3), 0x7F);
}

TEST(TextScreen, FormFeedClearsAndHomes) {
    TextScreen screen;
    screen.Locate(10, 10);
    WriteText(screen, "xyz\f");
    EXPECT_EQ(screen.CharAt(10, 10), ' ');
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

TEST(TextScreen, WrapsPastColumnEighty) {
    TextScreen screen;
    screen.Locate(5, 79);
    WriteText(screen, "abc");
    EXPECT_EQ(screen.CharAt(5, 80), 'b');
    EXPECT_EQ(screen.CharAt(6, 1), 'c');
    EXPECT_EQ(screen.row(), 6);
    EXPECT_EQ(screen.column(), 2);
}

// The step of each byte is where Put leaves the cursor on a screen, row for row.
TEST(TextScreen, TheStepOfAByteIsWherePutLeavesTheCursor) {
    struct Case {
        int column;
        uint8_t byte;
        bool afterCarriageReturn;
    };
    for (const Case& c : std::vector<Case>{{1, 'a', false},
                                           {80, 'a', false},
                                           {79, 0xB0, false},
                                           {40, 13, false},
                                           {40, 10, false},
                                           {1, 10, true},
                                           {5, 9, false},
                                           {73, 9, false},
                                           {80, 28, false},
                                           {1, 29, false},
                                           {9, 29, false},
                                           {12, 7, false}}) {
        TextScreen screen;
        screen.Locate(3, c.column);
        if (c.afterCarriageReturn) {
            screen.Locate(2, 80);
            screen.Put(13);
        }
        int row = screen.row();
        TextScreen::CursorStep step =
            TextScreen::StepOf(screen.column(), c.byte, c.afterCarriageReturn);
        screen.Put(c.byte);
        EXPECT_EQ(screen.row(), step.endsRow ? row + 1 : row) << int(c.byte) << " at " << c.column;
        EXPECT_EQ(screen.column(), step.column) << int(c.byte) << " at " << c.column;
        EXPECT_EQ(TextScreen::IsGlyph(c.byte),
                  screen.CharAt(row, c.column) == c.byte && c.byte != ' ')
            << int(c.byte);
    }
}

TEST(TextScreen, ScrollsWholeScreenOrKeepsTheBottomRow) {
    for (bool fixed : {false, true}) {
        TextScreen screen;
        screen.SetFixedBottomRow(fixed);
        screen.Locate(1, 1);
        WriteText(screen, "top");
        screen.Locate(2, 1);
        WriteText(screen, "second");
        screen.Locate(25, 1);
        WriteText(screen, "legend");
        int bottom = fixed ? 24 : 25;
        screen.Locate(bottom, 1);
        WriteText(screen, "last\r");
        EXPECT_EQ(screen.RowText(1).substr(0, 6), "second") << fixed;
        EXPECT_EQ(screen.RowText(bottom - 1).substr(0, 4), "last") << fixed;
        EXPECT_EQ(screen.RowText(bottom).substr(0, 4), "    ") << fixed;
        EXPECT_EQ(screen.RowText(25).substr(0, 6), fixed ? "legend" : "      ") << fixed;
        EXPECT_EQ(screen.row(), bottom);
    }
}

}  // namespace
}  // namespace console
