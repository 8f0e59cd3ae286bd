// The terminal on a line in memory: the banner, the line's opening, duplex, the shown forms of
// characters, sending with pacing, capturing, the break key and the line's failures.

#include "nattern/terminal_session.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"
#include "nattern/show_char.h"
#include "nattern/terminal_view.h"
#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using console::MakeAttribute;
using console::scan::kF10;
using console::scan::kF2;
using console::scan::kF5;
using console::scan::kF6;
using testing::NatternHarness;

// The flow that the session returns is dropped, since these tests look at the state it leaves in
// the harness.
void RunSession(NatternHarness& h) {
    h.Run([&] { return TerminalSession(h.n); });
}

TEST(TerminalSession, TheBannerAndTheLineOpenedOncePerRun) {
    NatternHarness first;
    RunSession(first);
    EXPECT_EQ(first.Text(1, 8, 65),
              "---------- COMMUNICATION BEGINS [09:05:00 on 12-22-2026]---------");
    EXPECT_EQ(first.Attribute(1, 8), MakeAttribute(0, 7));
    // The column before the banner keeps the normal colours, so the reversed ones start exactly
    // with its text.
    EXPECT_EQ(first.Attribute(1, 7), MakeAttribute(7, 0));
    EXPECT_EQ(first.Text(25, 1, 9), "[F1] rese");
    EXPECT_EQ(first.line.opens, std::vector<std::string>{"COM1:300,E,7,1"});
    // The same harness runs again with its link still open, so the banner changes its wording and
    // no second open is recorded.
    RunSession(first);
    EXPECT_EQ(first.Text(1, 6, 68),
              "---------- COMMUNICATION CONTINUES [09:05:00 on 12-22-2026]---------");
    EXPECT_EQ(first.line.opens.size(), 1u);
}

TEST(TerminalSession, TheOpenTextTakesTheParametersChosenBeforeTheFirstConnection) {
    NatternHarness h;
    // The open text is put together when the line is opened, so a speed set before then is the one
    // used.
    h.n.LineSettings.Baud = 1200;
    RunSession(h);
    EXPECT_EQ(h.line.opens, std::vector<std::string>{"COM1:1200,E,7,1"});
}

TEST(TerminalSession, HalfDuplexEchoesTypedKeysAndFullDuplexOnlySendsThem) {
    NatternHarness half;
    half.device.Type("ab\bc");
    RunSession(half);
    EXPECT_EQ(half.line.sent, "ab\bc");
    // The backspace is sent as it is, but its echo erases the b, and c takes that place.
    EXPECT_EQ(half.Text(2, 1, 3), "ac ");
    EXPECT_EQ(half.Attribute(2, 1), MakeAttribute(7, 0));

    NatternHarness full;
    full.n.LineSettings.Duplex = DuplexKind::kFull;
    // Typed keys and the remote's answer have the same letters, so the colour tells them apart: 15
    // for received text, 7 for typed text.
    full.device.Type("ab");
    full.device.Remote("ab");
    RunSession(full);
    EXPECT_EQ(full.line.sent, "ab");
    EXPECT_EQ(full.Text(2, 1, 3), "ab ");  // the remote's echo, once
    EXPECT_EQ(full.Attribute(2, 1), MakeAttribute(15, 0));
}

// With debugging on, a control code is shown as a caret and the character 64 above it: 10 becomes
// ^J and 27 becomes ^[. Code 0x1f is shown as itself in both modes. Masking takes precedence over
// debugging.
TEST(ShowChar, PlainDebugAndMaskedForms) {
    struct Case {
        DebugKind debug;
        bool mask;
        std::string received;
        std::string shown;  // row 2 from column 1
    };
    for (const Case& c : std::vector<Case>{
             {DebugKind::kOff, false, "a\nb\x07\tc", "abc"},
             {DebugKind::kOn, false, "a\nb\x07\tc", "a^Jb^G^Ic"},
             {DebugKind::kOn, false, "\x1b\x01\x1f", "^[^A\x1f"},
             {DebugKind::kOff, false, "\x1f\xe9\xff", "\x1f\xe9\xff"},
             {DebugKind::kOff, false, "ab\x7f\bc", "c"},
             {DebugKind::kOff, true, "pass", "****"},
             {DebugKind::kOn, true, "pass", "****"},
         }) {
        NatternHarness h;
        h.n.LineSettings.DebugMode = c.debug;
        h.n.terminal.MaskNext = c.mask;
        h.device.Remote(c.received);
        RunSession(h);
        // One column more than the expected text is read, so that a stray character after it is
        // noticed.
        EXPECT_EQ(h.Text(2, 1, static_cast<int>(c.shown.size()) + 1), c.shown + " ") << c.received;
    }
}

TEST(ShowChar, ColoursBySourceAndCarriageReturns) {
    NatternHarness h;
    h.n.LineSettings.DebugMode = DebugKind::kOn;
    h.device.Remote("m\r");
    RunSession(h);
    EXPECT_EQ(h.Text(2, 1, 3), "m^M");
    EXPECT_EQ(h.Attribute(2, 1), MakeAttribute(15, 0));
    // The banner is on row 1 and the text on row 2. The carriage return shown as ^M still ends the
    // line, which takes the cursor to row 3.
    EXPECT_EQ(h.con.Row(), 3);

    NatternHarness disk;
    disk.n.terminal.Source = CharSource::kDisk;
    // ShowChar is called without a session here, so there is no banner and the character lands on
    // row 1.
    disk.Run([&] { return ShowChar(disk.n, 'd'); });
    EXPECT_EQ(disk.Attribute(1, 1), MakeAttribute(0, 7));
    EXPECT_EQ(disk.con.screen().attribute(), MakeAttribute(7, 0));  // set back afterwards
}

// The same numbers in every run, from a seed.
struct Numbers {
    uint32_t state;
    // The unsigned state wraps modulo 2^32, and the high half is returned, so the results run from
    // 0 to 65535. Ranges taken with % must stay below that.
    uint32_t operator()() {
        state = state * 1103515245 + 12345;
        return state >> 16;
    }
};

// Both screens alike: every byte, the rows scrolled away, the cursor and the colour; and what
// comes next lands alike too, since the carriage return before it is remembered alike.
void ExpectTheSameScreen(NatternHarness& whole, NatternHarness& byByte,
                         const std::vector<std::string> (&scrolled)[2], int round) {
    // The assertion ends this helper at the first byte that differs, so one early mismatch does
    // not bring thousands of messages after it.
    for (int offset = 0; offset < console::TextScreen::kBytes; ++offset) {
        ASSERT_EQ(whole.con.screen().PeekByte(offset), byByte.con.screen().PeekByte(offset))
            << "round " << round << " offset " << offset;
    }
    EXPECT_EQ(scrolled[0], scrolled[1]) << "round " << round;
    EXPECT_EQ(whole.con.Row(), byByte.con.Row()) << "round " << round;
    EXPECT_EQ(whole.con.Column(), byByte.con.Column()) << "round " << round;
    EXPECT_EQ(whole.con.screen().attribute(), byByte.con.screen().attribute()) << "round " << round;
    // This changes both screens, so the comparison of the bytes has to come before it. The line
    // feed may scroll, which is why the scrolled rows are compared once more below.
    whole.con.Write("\nz");
    byByte.con.Write("\nz");
    EXPECT_EQ(whole.con.Row(), byByte.con.Row()) << "round " << round;
    EXPECT_EQ(scrolled[0], scrolled[1]) << "round " << round;
    EXPECT_EQ(whole.con.screen().RowText(whole.con.Row()),
              byByte.con.screen().RowText(byByte.con.Row()))
        << "round " << round;
}

// A run shown at once leaves the screen, the colours, the cursor and the rows that scrolled
// away as the same bytes shown one after another do, however many of its lines scroll away,
// with or without rows kept for a review.
TEST(ShowSent, ARunLeavesTheScreenAsByteAfterByteWould) {
    Numbers next{7};
    // Carriage return stands here twice to make line ends more frequent, next to the erasing codes
    // and the control codes that are not printed.
    const std::string alphabet = "abcdefgh \r\r\n\b\x7f\t\x07\xb0";
    for (int round = 0; round < 230; ++round) {
        std::string run;
        if (round < 30) {
            // Lines about a row long: the edge of wrapping.
            for (int line = 0; line < 40; ++line) {
                // The widths run from 78 to 81: short of the row, exactly filling its 80 columns,
                // and one character over.
                run += std::string(static_cast<size_t>(78 + (round + line) % 4), 'w') + "\r\n";
            }
        }
        size_t length = next() % 6000;
        // In every third round the carriage returns drawn below become x, so that lines run far
        // past the row's end and wrap.
        bool longLines = round % 3 == 0;
        for (size_t i = 0; i < length; ++i) {
            // In every fifth round about half of the bytes come from the whole range of 256 values
            // instead of the alphabet. The number of draws differs between rounds, but the order
            // is fixed and the runs repeat.
            char c = round % 5 == 4 && next() % 2 ? static_cast<char>(next() % 256)
                                                  : alphabet[next() % alphabet.size()];
            run.push_back(longLines && (c == '\r') ? 'x' : c);
        }
        int row = 1 + static_cast<int>(next() % 25);
        int column = 1 + static_cast<int>(next() % 80);
        NatternHarness whole;
        NatternHarness byByte;
        std::vector<std::string> scrolled[2];
        int which = 0;
        // The order of this list ties the rows to their screens: scrolled[0] belongs to whole and
        // scrolled[1] to byByte.
        for (NatternHarness* h : {&whole, &byByte}) {
            console::TextScreen& screen = h->con.screen();
            std::vector<std::string>& rows = scrolled[which++];
            // Odd rounds hold the bottom row fixed and keep the rows that scroll away. Even rounds
            // set no handler, so both lists stay empty and the screens alone are compared.
            if (round % 2 == 1) {
                screen.SetFixedBottomRow(true);
                screen.onScrolledOff = [&rows](const uint8_t* cells) {
                    // A row is 80 cells of two bytes, character and attribute, so differences in
                    // colour are caught too.
                    rows.emplace_back(reinterpret_cast<const char*>(cells), 160);
                };
            }
            // Old text in another colour makes cells visible that one way clears or recolours and
            // the other leaves alone.
            h->con.SetColour(2, 0);
            h->con.Write("an old screen");
            h->con.Locate(row, column);
            h->n.terminal.Source = CharSource::kDisk;
        }
        EXPECT_EQ(ShowSent(whole.n, run), Flow::GoOn());
        for (char c : run) {
            auto code = static_cast<uint8_t>(c);
            // Erasing codes do not go through ShowChar here. Sent text is erased in the normal
            // colours, so those are set before the backspace.
            if (code == 8 || code == 127) {
                byByte.con.SetColour(7, 0);
                ScreenBackspace(byByte.con);
            } else {
                EXPECT_EQ(ShowChar(byByte.n, code), Flow::GoOn());
            }
            // The source is set again after each byte, so that the next one is shown in the disk's
            // colours whatever ShowChar did to it.
            byByte.n.terminal.Source = CharSource::kDisk;
        }
        ExpectTheSameScreen(whole, byByte, scrolled, round);
    }
}

// A received block shown at once leaves the screen, the colours, the cursor and the rows that
// scrolled away as the same bytes shown one after another do, in each display mode and while a
// file goes out (when the remote's carriage returns are not shown).
TEST(ShowReceived, ABlockLeavesTheScreenAsByteAfterByteWould) {
    Numbers next{11};
    // Besides the codes of the sent text this holds the pacing characters 0x11 and 0x13 and
    // further control codes that can come from a remote.
    const std::string alphabet = "abcdefgh \r\r\n\b\x7f\t\x07\x0c\x1c\x1d\x11\x13\x1f\xb0\xff";
    for (int round = 0; round < 200; ++round) {
        std::string block;
        size_t length = next() % 3000;
        for (size_t i = 0; i < length; ++i) {
            block.push_back(round % 4 == 0 && next() % 2 ? static_cast<char>(next() % 256)
                                                         : alphabet[next() % alphabet.size()]);
        }
        int row = 1 + static_cast<int>(next() % 25);
        int column = 1 + static_cast<int>(next() % 80);
        NatternHarness whole;
        NatternHarness byByte;
        std::vector<std::string> scrolled[2];
        int which = 0;
        for (NatternHarness* h : {&whole, &byByte}) {
            console::TextScreen& screen = h->con.screen();
            // The bottom row is free in one round out of five, so scrolling is compared over the
            // full height as well.
            screen.SetFixedBottomRow(round % 5 != 1);
            std::vector<std::string>& rows = scrolled[which++];
            screen.onScrolledOff = [&rows](const uint8_t* cells) {
                rows.emplace_back(reinterpret_cast<const char*>(cells), 160);
            };
            h->con.SetColour(2, 0);
            h->con.Write("an old screen");
            h->con.Locate(row, column);
            h->n.terminal.Source = CharSource::kModem;
            // The settings below go by remainders of 3, 7 and 11, which share no factor, so the
            // modes also meet each other. Round 10, for example, has both a send in progress and
            // debugging on.
            h->n.terminal.Sending = round % 3 == 1;
            h->n.LineSettings.DebugMode = round % 7 == 3 ? DebugKind::kOn : DebugKind::kOff;
            h->n.terminal.MaskNext = round % 11 == 5;
        }
        EXPECT_EQ(ShowReceived(whole.n, block), Flow::GoOn());
        for (char c : block) {
            auto code = static_cast<uint8_t>(c);
            // Unlike sent text, a received backspace erases in whatever colours are current, so
            // none are set here.
            if (code == 8 || code == 127) {
                ScreenBackspace(byByte.con);
            } else {
                EXPECT_EQ(ShowChar(byByte.n, code), Flow::GoOn());
            }
        }
        // The mask can end within the block, and both ways must agree on whether it is still on
        // afterwards.
        EXPECT_EQ(whole.n.terminal.MaskNext, byByte.n.terminal.MaskNext) << "round " << round;
        ExpectTheSameScreen(whole, byByte, scrolled, round);
    }
}

TEST(TerminalSession, F2MasksAPasswordUntilTheCarriageReturn) {
    NatternHarness h;
    h.device.PressExtended(kF2).Type("pw\rok");
    RunSession(h);
    // Masking concerns the screen alone: the password goes out as typed. The carriage return ends
    // the mask, so "ok" is readable on the next row.
    EXPECT_EQ(h.line.sent, "pw\rok");
    EXPECT_EQ(h.Text(2, 1, 3), "** ");
    EXPECT_EQ(h.Attribute(2, 1), MakeAttribute(15, 0));
    EXPECT_EQ(h.Text(3, 1, 3), "ok ");
}

TEST(TerminalSession, PrinterEchoTakesWhatIsShown) {
    NatternHarness h;
    h.device.PressExtended(console::scan::kF12).Type("hi\r");
    h.device.Remote("there\r");
    RunSession(h);
    // Typed and received text both reach the printer, and a carriage return from either side is
    // printed with a line feed.
    EXPECT_EQ(h.printed, "hi\r\nthere\r\n");
}

TEST(TerminalSession, ASendPausesAfterEachCarriageReturnUntilXon) {
    NatternHarness h;
    h.WriteFile("THREE.TXT", "one\r\ntwo\r\nthree\r\n\x1ajunk");
    h.Connect();
    h.n.TransferFile.OpenForReading("THREE.TXT");
    h.n.terminal.SendFileName = "THREE.TXT";
    h.device.PressExtended(kF6);
    RunSession(h);
    // The send stops right after the carriage return; the line feed that follows it in the file
    // waits for XON.
    EXPECT_EQ(h.line.sent, "one\r");
    EXPECT_FALSE(h.n.terminal.SendReady);

    NatternHarness paced;
    paced.WriteFile("THREE.TXT", "one\r\ntwo\r\nthree\r\n\x1ajunk");
    paced.Connect();
    paced.n.TransferFile.OpenForReading("THREE.TXT");
    paced.n.terminal.SendFileName = "THREE.TXT";
    // The file has three carriage returns, so three XON characters are needed: the first two
    // release the next line, and the third releases the last line feed and lets the send finish.
    paced.device.PressExtended(kF6)
        .Pass(1)
        .Remote("\x11")
        .Pass(1)
        .Remote("\x11")
        .Pass(1)
        .Remote("\x11")
        .Pass(2);  // time for the closing tones
    RunSession(paced);
    // The byte 0x1a marks the end of the text, so it and the "junk" after it are not sent.
    EXPECT_EQ(paced.line.sent, "one\r\ntwo\r\nthree\r\n");
    EXPECT_FALSE(paced.n.terminal.Sending);
    EXPECT_EQ(paced.n.TransferFile.mode(), FileSlot::Mode::kEmpty);
    std::string screen = paced.Screen();
    EXPECT_NE(screen.find("<File 'THREE.TXT' closed -- transmission completed>\n <Send off>"),
              std::string::npos)
        << screen;
    std::vector<int> tones = paced.Tones();
    ASSERT_GE(tones.size(), 3u);
    EXPECT_EQ(std::vector<int>(tones.end() - 3, tones.end()),
              (std::vector<int>{20000, 10000, 1000}));
    EXPECT_EQ(paced.Attribute(3, 1), MakeAttribute(0, 7));  // sent text in the disk's colours
}

TEST(TerminalSession, ASentFileIsEchoedInHalfDuplexAsTypedTextWouldBe) {
    NatternHarness h;
    // The literal is split because a hex escape takes in the hex digits that follow it: "\x07d"
    // would be read as one escape, not as a bell and a d.
    const std::string sent =
        "ab\bc\x07"
        "d\x7f\x7f\x7f"
        "xyz\x7f\r";
    h.WriteFile("ECHO.TXT", sent + "more");
    h.Connect();
    h.n.TransferFile.OpenForReading("ECHO.TXT");
    h.device.PressExtended(kF6);
    RunSession(h);
    EXPECT_EQ(h.line.sent, sent);  // then it waits for XON
    // The count covers all bytes sent, including the erasing codes, the bell and the carriage
    // return.
    EXPECT_EQ(h.n.terminal.TransferCount, 14);
    // After " <Send on> " the echo of what was sent: typed text would show the same.
    EXPECT_EQ(h.Text(2, 12, 3), "xy ");
    EXPECT_EQ(h.Attribute(2, 12), MakeAttribute(0, 7));
    EXPECT_EQ(h.Attribute(2, 14), MakeAttribute(7, 0));  // erased in the normal colours
    EXPECT_EQ(h.con.Row(), 3);
}

// The last pacing character of a received block decides whether a send may go on; a block
// without one leaves it as it was.
TEST(TerminalView, TheLastPacingCharacterOfABlockDecides) {
    struct Case {
        std::string block;
        uint8_t xon;
        bool readyBefore;
        bool readyAfter;
    };
    // 0x13 pauses, and the character set as XON resumes. When that is 0, a zero byte resumes and
    // 0x11 has no effect. The explicit lengths keep the zero bytes in the blocks.
    for (const Case& c : std::vector<Case>{
             {"ab\x13"
              "cd",
              17, true, false},
             {"\x13x\x11y", 17, false, true},
             {"\x11\x13", 17, true, false},
             {"\x13\x11", 17, false, true},
             {"\x11", 17, false, true},
             {"plain text", 17, false, false},
             {"plain text", 17, true, true},
             {"", 17, false, false},
             {std::string("\x13\0", 2), 0, false, true},
             {std::string("\0\x13", 2), 0, true, false},
             {"\x11", 0, false, false},
         }) {
        NatternHarness h;
        h.n.LineSettings.XonChar = c.xon;
        h.n.terminal.SendReady = c.readyBefore;
        TerminalView view(h.n);
        EXPECT_EQ(view.ShowReceived(c.block), Flow::GoOn());
        EXPECT_EQ(h.n.terminal.SendReady, c.readyAfter) << c.block << " xon " << int(c.xon);
    }
}

TEST(TerminalSession, WithXonDisabledAnXoffPausesTheSendUntilAByteOfCodeZero) {
    NatternHarness h;
    std::string text(10000, 'x');
    h.WriteFile("LONG.TXT", text);
    h.n.LineSettings.XonChar = 0;
    h.n.LineSettings.Duplex = DuplexKind::kFull;
    h.Connect();
    h.n.TransferFile.OpenForReading("LONG.TXT");
    h.device.Remote("\x13").PressExtended(kF6);
    RunSession(h);
    // The amount that leaves before the XOFF is noticed is not laid down, just that the file has
    // not gone out whole.
    EXPECT_LT(h.line.sent.size(), text.size());
    EXPECT_FALSE(h.n.terminal.SendReady);

    NatternHarness resumed;
    resumed.WriteFile("LONG.TXT", text);
    resumed.n.LineSettings.XonChar = 0;
    resumed.n.LineSettings.Duplex = DuplexKind::kFull;
    resumed.Connect();
    resumed.n.TransferFile.OpenForReading("LONG.TXT");
    // The string is built with a count because the literal "\0" would convert to an empty one.
    resumed.device.Remote("\x13").PressExtended(kF6).Pass(1).Remote(std::string(1, '\0'));
    RunSession(resumed);
    EXPECT_EQ(resumed.line.sent, text);
}

TEST(TerminalSession, OnASlowLineTheSendGoesAsTheLineTakesItAndKeysStillAct) {
    NatternHarness h;
    h.WriteFile("LONG.TXT", std::string(20, 'x'));
    h.n.LineSettings.XonChar = 0;
    h.Connect();
    h.n.TransferFile.OpenForReading("LONG.TXT");
    // The line takes five bytes at a time, so 20 bytes need four runs.
    h.line.room = 5;
    h.device.PressExtended(kF6);
    RunSession(h);
    EXPECT_EQ(h.line.sent, std::string(20, 'x'));
    // A pass of the loop, with its look at the keyboard and the line, between each two runs.
    EXPECT_EQ(h.line.sends, (std::vector<size_t>{5, 5, 5, 5}));

    NatternHarness slow;
    slow.WriteFile("LONG.TXT", std::string(20, 'x'));
    slow.n.LineSettings.XonChar = 0;
    slow.Connect();
    slow.n.TransferFile.OpenForReading("LONG.TXT");
    slow.line.room = 0;  // a line that takes nothing for now
    slow.device.PressExtended(kF6).Pass(2);
    // With no room on the line nothing is sent, yet the send is neither given up nor counted as
    // finished.
    RunSession(slow);
    EXPECT_EQ(slow.line.sent, "");
    EXPECT_TRUE(slow.n.terminal.Sending);  // waiting, looking again now and then
}

TEST(TerminalSession, TogglesRefuseEachOther) {
    NatternHarness h;
    h.Connect();
    h.device.PressExtended(kF5).PressExtended(kF6);
    RunSession(h);
    // The refused key leaves the transfer that is already running as it was.
    EXPECT_TRUE(h.n.terminal.Capturing);
    EXPECT_NE(h.Screen().find(" <Capture on> <Send toggle ignored -- 'CAPTURE' already enabled>"),
              std::string::npos)
        << h.Screen();

    NatternHarness sending;
    sending.Connect();
    sending.n.terminal.Sending = true;
    // A paused send keeps the short file from being finished before the F5 key is handled.
    sending.n.terminal.SendReady = false;
    sending.WriteFile("F.TXT", "abc");
    sending.n.TransferFile.OpenForReading("F.TXT");
    sending.device.PressExtended(kF5);
    RunSession(sending);
    EXPECT_NE(sending.Screen().find("<Capture toggle ignored -- 'SEND' already enabled>"),
              std::string::npos);
}

TEST(TerminalSession, ACaptureHoldsTheReceivedBytesInBlocksOfAtMost255) {
    NatternHarness h;
    h.n.TransferFile.OpenForWriting("CAP.TXT");
    std::string burst;
    for (int i = 0; i < 300; ++i) {
        // The burst includes 0x1a, XON and XOFF, which must reach the file like other bytes.
        burst.push_back(static_cast<char>(i % 256));
    }
    h.device.PressExtended(kF5).Remote(burst);
    RunSession(h);
    // 300 bytes are taken as 255 and then the remaining 45.
    EXPECT_EQ(h.line.takes, (std::vector<int>{255, 45}));
    EXPECT_EQ(h.n.terminal.TransferCount, 300);
    // The last 44 of the 300 bytes are still held back. Close writes them, followed by the end
    // mark 0x1a.
    EXPECT_EQ(h.ReadFile("CAP.TXT"), burst.substr(0, 256));  // whole records so far
    h.n.TransferFile.Close();
    EXPECT_EQ(h.ReadFile("CAP.TXT"), burst + "\x1a");
}

TEST(TerminalSession, ARandomBurstIsCapturedWholeInEitherDisplayMode) {
    for (DebugKind debug : {DebugKind::kOff, DebugKind::kOn}) {
        NatternHarness h;
        h.n.LineSettings.DebugMode = debug;
        h.n.TransferFile.OpenForWriting("CAP.BIN");
        std::string burst;
        uint32_t state = 12345;
        for (int i = 0; i < 200000; ++i) {
            state = state * 1103515245 + 12345;
            // The top byte of the state is used. The fixed seed gives the same burst for both
            // display modes.
            burst.push_back(static_cast<char>(state >> 24));
        }
        h.device.PressExtended(kF5)
            .Remote(burst.substr(0, 100000))
            .Pass(1)
            .Remote(burst.substr(100000));
        RunSession(h);
        h.n.TransferFile.Close();
        EXPECT_EQ(h.ReadFile("CAP.BIN"), burst + "\x1a") << LetterOf(debug);
        // Nothing may be left unread on the line, even though the burst is far larger than one
        // block.
        EXPECT_EQ(h.line.incoming, "");
    }
}

TEST(TerminalSession, CaptureWithoutACaptureFileIsReportedAtEachWrite) {
    NatternHarness h;
    // No file is opened first. F5 still turns the capture on, and the fault shows when received
    // bytes are to be written.
    h.device.PressExtended(kF5).Remote("abc");
    RunSession(h);
    EXPECT_NE(h.Screen().find("*** ERROR #  52   FROM LINE #  4140  ***"), std::string::npos)
        << h.Screen();
}

TEST(TerminalSession, TheBreakKeyHoldsTheBreakStateFor400MsAndStopsTheTransfers) {
    NatternHarness h;
    h.Connect();
    h.n.terminal.Capturing = true;
    h.device.Press(console::Key::Char(27));
    RunSession(h);
    ASSERT_EQ(h.line.controlWrites.size(), 2u);
    // 0x40 is the break bit of the serial chip's line control register. The other bits stay as
    // they were, so the second write restores the setting by clearing that bit alone.
    EXPECT_EQ(h.line.controlWrites[0].value, 0x1A | 0x40);
    EXPECT_EQ(h.line.controlWrites[1].value, 0x1A);
    EXPECT_EQ(h.line.controlWrites[1].time - h.line.controlWrites[0].time, 400);
    // The capture was switched on directly above without a file, so this checks the flag and not
    // what was written.
    EXPECT_FALSE(h.n.terminal.Capturing);
    EXPECT_EQ(h.line.sent, "");  // the key is not sent
    EXPECT_EQ(h.Row(2), std::string(80, ' '));
}

TEST(TerminalSession, LineFailuresAreWarnedAndTheBlockIsTakenOnTheNextPass) {
    struct Case {
        int code;
        std::string warning;
    };
    for (const Case& c : std::vector<Case>{{69, "<< WARNING: 'COM1:' buffer overflow >>abc"},
                                           {57, "<< WARNING: I/O error >>;"}}) {
        NatternHarness h;
        // One take fails, and the block has to stay on the line so that the next pass can still
        // fetch it.
        h.line.nextTakeFailure = c.code;
        h.device.Remote("abc");
        RunSession(h);
        EXPECT_NE(h.Screen().find(c.warning), std::string::npos) << h.Screen();
        // After the I/O error the text does not directly follow the warning, so it is looked for
        // separately.
        EXPECT_NE(h.Screen().find("abc"), std::string::npos);
        EXPECT_EQ(h.Tones().back(), 500);
    }
}

TEST(TerminalSession, ARefusedOpenIsReportedAndEachUseOfTheLineAfterIt) {
    NatternHarness h;
    h.line.openFailure = 64;
    h.device.Type("a");
    RunSession(h);
    // The link counts as open even though the open failed. That is why later uses report error 52
    // from two places of their own instead of trying to open again.
    EXPECT_TRUE(h.n.terminal.LinkOpen);
    std::string screen = h.Screen();
    EXPECT_NE(screen.find("*** ERROR #  64   FROM LINE #  3630  ***"), std::string::npos) << screen;
    EXPECT_NE(screen.find("*** ERROR #  52   FROM LINE #  3890  ***"), std::string::npos) << screen;
    EXPECT_NE(screen.find("*** ERROR #  52   FROM LINE #  4080  ***"), std::string::npos) << screen;
}

TEST(StatusLine, CountsOnRowTwentyFive) {
    NatternHarness h;
    h.n.LineSettings.DebugMode = DebugKind::kOn;
    RunSession(h);
    // The status text has 24 characters, and 28 blanks fill it up to 52 columns. It replaces the
    // legend from column 14 on and leaves the first 13 columns standing.
    EXPECT_EQ(h.Text(25, 14, 52), " 0 bytes in comm. buffer" + std::string(28, ' '));
    EXPECT_EQ(h.Text(25, 1, 13), "[F1] reset / ");

    NatternHarness capturing;
    capturing.n.LineSettings.DebugMode = DebugKind::kOn;
    capturing.n.terminal.Capturing = true;
    // One more received byte takes the count past the largest signed 16-bit number, so it is shown
    // as -32768.
    capturing.n.terminal.TransferCount = 32767;
    capturing.n.TransferFile.OpenForWriting("C.TXT");
    capturing.device.Remote("x");
    RunSession(capturing);
    std::string status = "-32768 bytes captured      0 bytes in comm. buffer";
    EXPECT_NE(capturing.Row(25).find(status), std::string::npos) << capturing.Row(25);
}

}  // namespace
}  // namespace nattern
