/*
 * Checks the screen's cell layout, cursor rules, scrolling and lazily gathered rows through its
 * public calls. The early tests write short texts through WriteText and compare cells and cursor
 * with values worked out by hand. The later ones scroll many rows without looking, so that the
 * rows stay in the window, and then compare what is on the screen and what onScrolledOff was told.
 * The last test runs two screens on the same random input, and LookAt reads them in six ways, to
 * show that the moment of looking changes nothing.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

// Goes through Put byte by byte, so control codes act: a "\r" in a text ends the row by itself,
// with no line feed needed.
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
    // Row 3, column 5 is 2 * 160 + 4 * 2 = 328. The attribute after it is 15 | 1 << 4 = 0x1F.
    int offset = (3 - 1) * 160 + (5 - 1) * 2;
    EXPECT_EQ(screen.PeekByte(offset), 'A');
    EXPECT_EQ(screen.PeekByte(offset + 1), 0x1F);
    screen.PokeByte(offset, 'Z');
    EXPECT_EQ(screen.CharAt(3, 5), 'Z');
}

TEST(TextScreen, BlinkingForegroundSetsBitSeven) {
    // 31 is colour 15 with blink: 31 & 0x0F gives 0x0F, and 0x80 is added because 31 is at least
    // 16.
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
    // The line feed in "\r\n" adds no row, while two bare ones add two. After "a" the cursor is at
    // column 2 and the tab goes to (1 / 8 + 1) * 8 + 1 = 9; from column 9 it goes to 17. Cursor
    // left at column 1 stays there.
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
    // None of these three is among the six codes that IsGlyph leaves out, so each fills a cell and
    // moves the cursor on.
    WriteText(screen, "\x11\x10\x7f");
    EXPECT_EQ(screen.CharAt(1, 1), 0x11);
    EXPECT_EQ(screen.CharAt(1, 2), 0x10);
    EXPECT_EQ(screen.CharAt(1, 3), 0x7F);
}

TEST(TextScreen, FormFeedClearsAndHomes) {
    TextScreen screen;
    // Starts away from the corner, so that a form feed that cleared but did not home the cursor
    // would fail.
    screen.Locate(10, 10);
    WriteText(screen, "xyz\f");
    EXPECT_EQ(screen.CharAt(10, 10), ' ');
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

TEST(TextScreen, WrapsPastColumnEighty) {
    TextScreen screen;
    screen.Locate(5, 79);
    // "b" in column 80 ends the row at once, so the cursor is already at row 6, column 1 when "c"
    // comes.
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
    // The columns sit at the edges of the rules: a tab at 73 would reach 81 and so ends the row,
    // cursor right at 80 and cursor left at 1 stay put, and 7 is written as a glyph.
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
        // The carriage return at row 2 lands on row 3, column 1 with the return remembered. Such a
        // case must therefore give column 1, or the cell check below would look in the wrong
        // place.
        if (c.afterCarriageReturn) {
            screen.Locate(2, 80);
            screen.Put(13);
        }
        // Taken before the byte is written. Row 3 is far from the bottom, so a row end shows as
        // row + 1 and never as a scroll.
        int row = screen.row();
        TextScreen::CursorStep step =
            TextScreen::StepOf(screen.column(), c.byte, c.afterCarriageReturn);
        screen.Put(c.byte);
        EXPECT_EQ(screen.row(), step.endsRow ? row + 1 : row) << int(c.byte) << " at " << c.column;
        EXPECT_EQ(screen.column(), step.column) << int(c.byte) << " at " << c.column;
        // The screen starts blank, so a byte that only acts leaves a space in the cell. A space
        // itself cannot be a case here, as it would look the same as an untouched cell.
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
        // Without a fixed row, "last" is written over the start of "legend" in row 25 and moves up
        // to row 24. With one, it goes from row 24 to 23 and the legend stays.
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

// Far more lines than the screen holds, nobody looking meanwhile: the last ones are on the
// screen, every one before them was told as it scrolled away, in order, and the fixed bottom
// row stayed.
TEST(TextScreen, ManyLinesLeaveTheLastOnTheScreenAndTellTheRestInOrder) {
    for (bool fixed : {false, true}) {
        TextScreen screen;
        screen.SetFixedBottomRow(fixed);
        std::vector<std::string> scrolled;
        screen.onScrolledOff = [&scrolled](const uint8_t* cells) {
            // Copies the 160 bytes, because the pointer leads to the live row, which the scroll is
            // about to overwrite.
            scrolled.emplace_back(reinterpret_cast<const char*>(cells), 160);
        };
        screen.Locate(25, 1);
        WriteText(screen, "legend");
        screen.Locate(1, 1);
        constexpr int kLines = 1000;
        // No cell is read in this loop, so after the first scroll the rows stay in the window
        // until the checks below.
        for (int line = 1; line <= kLines; ++line) {
            screen.SetColour(line % 16, 0);
            WriteText(screen, "line " + std::to_string(line) + "\r");
        }
        int bottom = fixed ? 24 : 25;
        // The first bottom - 1 lines only move the cursor down; each later one scrolls once. That
        // makes 1000 - 25 + 1 = 976 rows, or 977 with the bottom row fixed.
        ASSERT_EQ(scrolled.size(), static_cast<size_t>(kLines - bottom + 1)) << fixed;
        for (size_t k = 0; k < scrolled.size(); ++k) {
            std::string text = "line " + std::to_string(k + 1) + " ";
            for (size_t c = 0; c < text.size(); ++c) {
                ASSERT_EQ(scrolled[k][c * 2], text[c]) << fixed << " row " << k;
            }
            ASSERT_EQ(scrolled[k][1], static_cast<char>(MakeAttribute((k + 1) % 16, 0))) << k;
        }
        for (int row = 1; row < bottom; ++row) {
            int line = kLines - bottom + 1 + row;
            std::string text = "line " + std::to_string(line) + " ";
            EXPECT_EQ(screen.RowText(row).substr(0, text.size()), text) << row;
            EXPECT_EQ(screen.AttributeAt(row, 1), MakeAttribute(line % 16, 0)) << row;
        }
        EXPECT_EQ(screen.RowText(bottom), std::string(80, ' ')) << fixed;
        EXPECT_EQ(screen.RowText(25).substr(0, 6), fixed ? "legend" : "      ") << fixed;
        EXPECT_EQ(screen.row(), bottom) << fixed;
    }
}

// Every way of looking at the text memory, each a read of all of it.
std::string LookAt(TextScreen& screen, int how) {
    std::string seen;
    switch (how) {
        case 0:
            for (int offset = 0; offset < TextScreen::kBytes; ++offset) {
                seen += static_cast<char>(screen.PeekByte(offset));
            }
            break;
        case 1:
            for (int row = 1; row <= TextScreen::kRows; ++row) {
                for (int column = 1; column <= TextScreen::kColumns; ++column) {
                    seen += static_cast<char>(screen.CharAt(row, column));
                    seen += static_cast<char>(screen.AttributeAt(row, column));
                }
            }
            break;
        // Gives characters without attributes, so results can be compared only when both come from
        // the same value of how.
        case 2:
            for (int row = 1; row <= TextScreen::kRows; ++row) {
                seen += screen.RowText(row);
            }
            break;
        // Copying gathers the source's rows as well, so this way and the next also settle the
        // screen they are given.
        case 3: {
            TextScreen copy(screen);
            seen = LookAt(copy, 0);
            break;
        }
        case 4: {
            TextScreen copy;
            copy = screen;
            seen = LookAt(copy, 0);
            break;
        }
        default:
            seen.assign(reinterpret_cast<const char*>(screen.Memory()), TextScreen::kBytes);
    }
    return seen;
}

// Text written in random pieces, by every writer, reads alike on a screen looked at after each
// piece and on one looked at only now and then (its rows long kept in its window): by each way
// of looking, with the rows scrolled away, the cursor and the colours alike.
TEST(TextScreen, RowsReadAlikeHoweverOftenTheScreenIsLookedAt) {
    // The fixed seed makes each run draw the same pieces, so a failing round and piece can be
    // found again.
    std::mt19937 random(1222);
    const std::string alphabet = "abcdefgh \r\r\n\t\x1c\x1d\x07\x08\x01\xb0\xff";
    TextScreen::TextActions actions{};
    for (int code = 0; code < 256; ++code) {
        auto byte = static_cast<uint8_t>(code);
        // Byte 8 stops PutText although Put would show it, which makes the writer loop below
        // resume in the middle of a text. Tab, line feed, form feed and the cursor codes are
        // skipped.
        actions[byte] = byte == 8                                 ? TextScreen::TextAction::kStop
                        : byte == 13                              ? TextScreen::TextAction::kReturn
                        : TextScreen::IsGlyph(byte) && byte != 12 ? TextScreen::TextAction::kGlyph
                                                                  : TextScreen::TextAction::kSkip;
    }
    for (int round = 0; round < 40; ++round) {
        TextScreen screens[2];
        std::vector<std::string> scrolled[2];
        for (int s = 0; s < 2; ++s) {
            screens[s].onScrolledOff = [&rows = scrolled[s]](const uint8_t* cells) {
                rows.emplace_back(reinterpret_cast<const char*>(cells), 160);
            };
        }
        TextScreen& often = screens[0];
        TextScreen& seldom = screens[1];
        for (int piece = 0; piece < 400; ++piece) {
            std::string text;
            // About a quarter of the pieces are 1 to 3 bytes long; the others can reach 500,
            // enough to fill several rows.
            size_t size = random() % 4 == 0 ? 1 + random() % 3 : 1 + random() % 500;
            for (size_t i = 0; i < size; ++i) {
                // Every third round draws from all 256 byte values, form feed included, which the
                // alphabet does not have.
                text += round % 3 == 2 ? static_cast<char>(random() % 256)
                                       : alphabet[random() % alphabet.size()];
            }
            // Each choice is drawn once, before the loop over the screens, so that both get the
            // same input. Writers 0 to 3 use Put, with 0 also moving the cursor, 4 to 6 use
            // PutText, and 7 uses PutGlyphs.
            int writer = static_cast<int>(random() % 8);
            bool fixed = random() % 20 == 0 ? !often.fixedBottomRow() : often.fixedBottomRow();
            int colour = static_cast<int>(random() % 32);
            int row = 1 + static_cast<int>(random() % 25);
            int column = 1 + static_cast<int>(random() % 80);
            for (TextScreen& screen : screens) {
                // Setting the flag looks at the screen even when nothing changes, so an
                // unconditional call would empty the seldom screen's window at each piece.
                if (screen.fixedBottomRow() != fixed) {
                    screen.SetFixedBottomRow(fixed);
                }
                screen.SetColour(colour, 0);
                if (writer == 0) {
                    screen.Locate(row, column);
                }
                std::string_view rest = text;
                if (writer < 4) {
                    WriteText(screen, rest);
                } else if (writer < 7) {
                    while (!rest.empty()) {
                        // PutText returns early only before a byte 8, which Put then writes as a
                        // glyph; each pass takes at least one byte, so the loop ends.
                        rest.remove_prefix(screen.PutText(rest, actions));
                        if (!rest.empty()) {
                            screen.Put(static_cast<uint8_t>(rest[0]));
                            rest.remove_prefix(1);
                        }
                    }
                } else {
                    std::string glyphs;
                    for (char c : rest) {
                        auto byte = static_cast<uint8_t>(c);
                        // PutGlyphs acts on no control codes, so bytes that Put would not show are
                        // replaced first.
                        glyphs += TextScreen::IsGlyph(byte) && byte != 12 ? c : 'g';
                    }
                    screen.PutGlyphs(glyphs);
                    screen.NewLine();
                }
            }
            int how = static_cast<int>(random() % 6);
            std::string seenOften = LookAt(often, how);
            // The first screen has been read by now, the second only about once in 30 pieces, so
            // its rows can stay in the window over many scrolls.
            if (random() % 30 != 0) {
                continue;
            }
            ASSERT_EQ(LookAt(seldom, how), seenOften) << "round " << round << " piece " << piece;
            // The lists are kept for the whole round, so this compares every row scrolled away
            // since its start.
            ASSERT_EQ(scrolled[1], scrolled[0]) << "round " << round << " piece " << piece;
            ASSERT_EQ(seldom.row(), often.row()) << "round " << round << " piece " << piece;
            ASSERT_EQ(seldom.column(), often.column()) << "round " << round << " piece " << piece;
        }
        // Covers the pieces after the last random check; 5 takes the default way, through Memory.
        EXPECT_EQ(LookAt(seldom, 5), LookAt(often, 5)) << "round " << round;
    }
}

}  // namespace
}  // namespace console
