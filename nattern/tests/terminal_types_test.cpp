// The terminal types beside the plain terminal: the keys a remote expects, the received bytes
// through the emulator, the review of what scrolled away, printer echo and the debug form.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <random>
#include <vector>

#include "console/text_screen.h"
#include "nattern/menu.h"
#include "nattern/run_options.h"
#include "nattern/terminal_keys.h"
#include "nattern/terminal_session.h"
#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using console::Key;
using console::MakeAttribute;
namespace scan = console::scan;
using testing::NatternHarness;

// Only the terminal type is set. The full duplex that the command line derives for vt220 is not
// applied here, so a test that depends on the duplex sets LineSettings.Duplex itself.
RunDefaults DefaultsFor(TerminalType type) {
    RunDefaults defaults;
    defaults.terminal = type;
    return defaults;
}

// Runs one visit to the terminal against what was queued on h.device, so the script has to be
// complete before the call. The harness keeps its state between calls, and a second call on it is
// a return to the same terminal.
void RunSession(NatternHarness& h) {
    h.Run([&] { return TerminalSession(h.n); });
}

TEST(TerminalKeys, WhatEachKeySends) {
    struct Case {
        TerminalType type;
        Key key;
        KeyModes modes;
        // An empty optional means the key has nothing for the remote, as with F1, F10 and F12
        // below; that differs from sending an empty string.
        std::optional<std::string> bytes;
    };
    const KeyModes plain{};
    // The first flag changes the arrow keys from ESC [ to ESC O, so Up goes from ESC [ A to ESC O
    // A. The second makes Enter send CR LF instead of CR alone.
    const KeyModes application{true, false};
    const KeyModes newLine{false, true};
    const Case cases[] = {
        {TerminalType::kVt220, Key::Char('a'), plain, "a"},
        {TerminalType::kVt220, Key::Char(3), plain, "\x03"},
        {TerminalType::kVt220, Key::Char(console::kEnter), plain, "\r"},
        {TerminalType::kVt220, Key::Char(console::kEnter), newLine, "\r\n"},
        {TerminalType::kVt220, Key::Char(console::kBackspace), plain, "\x7f"},
        {TerminalType::kAnsi, Key::Char(console::kBackspace), plain, "\x08"},
        {TerminalType::kVt220, Key::Char(console::kEsc), plain, "\x1b"},
        {TerminalType::kVt220, Key::Char(console::kTab), plain, "\t"},
        {TerminalType::kVt220, Key::Extended(scan::kUp), plain, "\x1b[A"},
        {TerminalType::kVt220, Key::Extended(scan::kDown), plain, "\x1b[B"},
        {TerminalType::kVt220, Key::Extended(scan::kRight), plain, "\x1b[C"},
        {TerminalType::kVt220, Key::Extended(scan::kLeft), plain, "\x1b[D"},
        {TerminalType::kVt220, Key::Extended(scan::kUp), application, "\x1bOA"},
        {TerminalType::kAnsi, Key::Extended(scan::kLeft), application, "\x1bOD"},
        {TerminalType::kVt220, Key::Extended(scan::kHome), plain, "\x1b[1~"},
        {TerminalType::kVt220, Key::Extended(scan::kIns), plain, "\x1b[2~"},
        {TerminalType::kVt220, Key::Extended(scan::kDel), plain, "\x1b[3~"},
        {TerminalType::kVt220, Key::Extended(scan::kEnd), plain, "\x1b[4~"},
        {TerminalType::kVt220, Key::Extended(scan::kPgUp), plain, "\x1b[5~"},
        {TerminalType::kVt220, Key::Extended(scan::kPgDn), plain, "\x1b[6~"},
        {TerminalType::kVt220, Key::Extended(scan::kShiftTab), plain, "\x1b[Z"},
        {TerminalType::kVt220, Key::Extended(scan::kF1), plain, std::nullopt},
        {TerminalType::kVt220, Key::Extended(scan::kF10), plain, std::nullopt},
        {TerminalType::kVt220, Key::Extended(scan::kF12), plain, std::nullopt},
    };
    for (const Case& c : cases) {
        // The cases share this one check, so the message gives the key's code and scan to tell
        // which row of the table failed. EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(KeyBytes(c.type, c.key, c.modes), c.bytes)
            << static_cast<int>(c.key.code) << "/" << static_cast<int>(c.key.scan);
    }
}

TEST(TerminalTypes, Vt220SendsTheKeysARemoteExpectsAndEscIsNoBreak) {
    NatternHarness h(DefaultsFor(TerminalType::kVt220));
    // The two Up presses sit on either side of the remote's ESC [ ? 1 h, so the first sends ESC [
    // A and the second ESC O A. The pause between them lets the session take in the mode change
    // before the second press. The typed backspace leaves as 0x7f.
    h.device.Type("ls\r")
        .PressExtended(scan::kUp)
        .Type("\x1b\b")
        .Remote("\x1b[?1h")
        .Pass(0.1)
        .PressExtended(scan::kUp)
        .PressExtended(scan::kPgDn);
    RunSession(h);
    EXPECT_EQ(h.line.sent, "ls\r\x1b[A\x1b\x7f\x1bOA\x1b[6~");
    EXPECT_TRUE(h.line.controlWrites.empty()) << "Esc sent the break";
}

TEST(TerminalTypes, F8SendsTheBreakInTheEmulatedTypes) {
    NatternHarness h(DefaultsFor(TerminalType::kAnsi));
    // The pause gives the session time to make the second control write, which the count below
    // expects.
    h.device.PressExtended(scan::kF8).Pass(1);
    RunSession(h);
    // ASSERT, because the next check indexes the vector and must not run if it is empty.
    ASSERT_EQ(h.line.controlWrites.size(), 2u);
    EXPECT_NE(h.line.controlWrites[0].value & 0x40, 0);
    EXPECT_EQ(h.line.sent, "");
}

TEST(TerminalTypes, Vt220DrawsWhatARemoteSendsAndAnswersItsQuestions) {
    NatternHarness h(DefaultsFor(TerminalType::kVt220));
    // The remote sends UTF-8: the two box characters and the accented e arrive as three, three and
    // two bytes, and each must take one cell. The closing ESC [ c asks the terminal to identify
    // itself.
    h.device.Remote("\x1b[1;31mred\x1b[0m \xe2\x94\x8c\xe2\x94\x80 caf\xc3\xa9\tx\r\n\x1b[c");
    RunSession(h);
    // The banner stays on row 1; the remote's text starts below it.
    EXPECT_NE(h.Row(1).find("COMMUNICATION BEGINS"), std::string::npos);
    // The converted characters are the CP437 bytes 0xDA, 0xC4 and 0x82. The text fills columns 1
    // to 11, so the tab starts at column 12 and moves to the stop at 17, leaving five blanks
    // before the x.
    EXPECT_EQ(h.Text(2, 1, 17), "red \xda\xc4 caf\x82     x");
    // Remote colours are numbered differently from screen attributes: 31 is red, attribute 4, and
    // bold adds 8, giving 12. Column 4 is the space after the reset, back at 7 on 0.
    EXPECT_EQ(h.Attribute(2, 1), MakeAttribute(12, 0));
    EXPECT_EQ(h.Attribute(2, 4), MakeAttribute(7, 0));
    EXPECT_EQ(h.line.sent, "\x1b[?62;1;2;6;7;8;9c");
    EXPECT_EQ(h.con.Row(), 3);
    EXPECT_EQ(h.Text(25, 1, 9), "[F1] rese");  // the legend as it was
}

TEST(TerminalTypes, AnsiShowsCp437BytesInAnsiColours) {
    NatternHarness h(DefaultsFor(TerminalType::kAnsi));
    // ESC [ s stores the cursor at row 1, column 7, after four box characters and two more bytes.
    // X is then drawn at row 10, column 10, and ESC [ u brings the cursor back, so Y lands in
    // column 7. The bytes 3 and 4 are drawn as characters, not taken as controls.
    h.device.Remote(
        "\x1b[2J\x1b[1;1H\x1b[1;33;44m\xc9\xcd\xcd\xbb\x1b[0m\x03\x04\x1b[s\x1b[10;10HX\x1b[uY");
    RunSession(h);
    EXPECT_EQ(h.Text(1, 1, 7), "\xc9\xcd\xcd\xbb\x03\x04Y");
    // Bold 33 is yellow, 6 plus 8, and 44 is a blue background, which is 1 in the screen's
    // numbering.
    EXPECT_EQ(h.Attribute(1, 1), MakeAttribute(14, 1));
    EXPECT_EQ(h.Attribute(1, 5), MakeAttribute(7, 0));
    EXPECT_EQ(h.Text(10, 10, 1), "X");
}

TEST(TerminalTypes, DebugModeShowsTheSequencesAsTheyCame) {
    NatternHarness h(DefaultsFor(TerminalType::kVt220));
    h.n.LineSettings.DebugMode = DebugKind::kOn;
    h.device.Remote("\x1b[1mB");
    RunSession(h);
    // ESC shows as the two characters ^[ and the rest of the sequence follows literally, so six
    // cells are filled where the emulator would have drawn only the B.
    EXPECT_EQ(h.Text(2, 1, 6), "^[[1mB");
}

TEST(TerminalTypes, PrinterEchoPrintsTheTextOfCompletedLines) {
    NatternHarness h(DefaultsFor(TerminalType::kVt220));
    // F12 comes first so that the echo is on before any text arrives. The sequences and the blanks
    // after "two" are left out of the print, and "thr" is not printed because its line never ends.
    h.device.PressExtended(scan::kF12).Remote("\x1b[1mone\x1b[0m\r\ntwo  \r\nthr");
    RunSession(h);
    EXPECT_EQ(h.printed, "one\r\ntwo\r\n");
}

// Forty numbered lines: the first ones scroll off the 24 rows.
std::string NumberedLines(int from, int to) {
    std::string text;
    // Both ends are included: 1 to 3 gives three lines, each closed by CR LF.
    for (int i = from; i <= to; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    return text;
}

// Carries nothing but the terminal type, which the tests read with GetParam(). Behaviour that must
// be the same in the plain and the emulated types belongs in a TEST_P on this class.
class EachTerminalType : public ::testing::TestWithParam<TerminalType> {};

TEST_P(EachTerminalType, F3ReviewsWhatScrolledOff) {
    NatternHarness h(DefaultsFor(GetParam()));
    h.n.LineSettings.Duplex = DuplexKind::kFull;
    h.Connect();
    // The capture is set up by hand, the file first and then the flag, instead of going through
    // the capture setup and its toggle.
    h.n.TransferFile.OpenForWriting("CAPTURE.TXT");
    h.n.terminal.Capturing = true;
    h.device.Remote(NumberedLines(1, 40)).Pass(0.1);
    RunSession(h);
    // Back in the terminal after the menu, the rows of the first visit are still there.
    h.device.PressExtended(scan::kF3).PressExtended(scan::kHome);
    // Home goes to the oldest row, which was drawn in the first visit. The check therefore fails
    // if the history is dropped when a session ends.
    RunSession(h);
    // The banner and the first lines, as they scrolled away; the review's legend below.
    EXPECT_NE(h.Row(1).find("COMMUNICATION CONTINUES"), std::string::npos);
    EXPECT_EQ(h.Text(2, 1, 7), "line 1 ");
    EXPECT_NE(h.Row(25).find("[Esc] or [F3] back"), std::string::npos);
    EXPECT_EQ(h.Attribute(25, 1), MakeAttribute(0, 7));
}

TEST_P(EachTerminalType, WhatComesDuringTheReviewIsCapturedAndShownAfterIt) {
    NatternHarness h(DefaultsFor(GetParam()));
    h.n.LineSettings.Duplex = DuplexKind::kFull;
    h.Connect();
    h.n.TransferFile.OpenForWriting("CAPTURE.TXT");
    h.n.terminal.Capturing = true;
    h.device.Remote(NumberedLines(1, 40))
        .Pass(0.1)
        .PressExtended(scan::kF3)
        .PressExtended(scan::kPgUp)
        .Remote(NumberedLines(41, 45))
        .Pass(0.1)
        .PressExtended(scan::kDown)
        .Press(Key::Char(console::kEsc));
    RunSession(h);
    EXPECT_EQ(h.Text(23, 1, 8), "line 45 ");
    EXPECT_EQ(h.Text(25, 1, 9), "[F1] rese");
    EXPECT_EQ(h.line.sent, "") << "the keys of the review are not the remote's";
    // The file is closed before it is read, and the expected content ends in the 0x1A that follows
    // the captured text. The banner is not part of the capture.
    h.n.TransferFile.Close();
    EXPECT_EQ(h.ReadFile("CAPTURE.TXT"), NumberedLines(1, 45) + "\x1a");
}

TEST_P(EachTerminalType, ASendAndItsPacingGoOnDuringTheReview) {
    NatternHarness h(DefaultsFor(GetParam()));
    h.n.LineSettings.Duplex = DuplexKind::kHalf;
    h.WriteFile("SEND.TXT", NumberedLines(1, 30));
    h.Connect();
    h.n.TransferFile.OpenForReading("SEND.TXT");
    h.n.terminal.SendFileName = "SEND.TXT";
    h.device.PressExtended(scan::kF6)
        .Pass(0.1)
        .PressExtended(scan::kF3)
        .Remote("\x11")
        .Pass(0.1)
        .Remote("\x11")
        .Pass(0.1)
        .PressExtended(scan::kF3);
    RunSession(h);
    EXPECT_EQ(h.line.sent, "line 1\r\nline 2\r\nline 3\r");
    // The echo of what went out meanwhile, once the live screen is back.
    EXPECT_NE(h.Screen().find("line 3"), std::string::npos) << h.Screen();
    EXPECT_EQ(h.Text(25, 1, 9), "[F1] rese");
}

TEST(TerminalTypes, TheEchoOfALongSendReachesTheReview) {
    NatternHarness h;
    // With no XON character set, the send does not wait for the remote after each line, so all
    // sixty lines go out in one run.
    h.n.LineSettings.XonChar = 0;
    h.WriteFile("LONG.TXT", NumberedLines(1, 60));
    h.Connect();
    h.n.TransferFile.OpenForReading("LONG.TXT");
    h.n.terminal.SendFileName = "LONG.TXT";
    h.device.PressExtended(scan::kF6).Pass(0.5).PressExtended(scan::kF3).PressExtended(scan::kHome);
    RunSession(h);
    EXPECT_EQ(h.line.sent, NumberedLines(1, 60));
    EXPECT_NE(h.Row(1).find("COMMUNICATION"), std::string::npos);
    EXPECT_EQ(h.Text(2, 1, 18), " <Send on> line 1 ");
    EXPECT_EQ(h.Text(3, 1, 7), "line 2 ");
}

// Random bytes from the remote in a session: no crash and no hang, the legend still on row 25
// and the cursor on the terminal's rows.
TEST_P(EachTerminalType, RandomBytesFromTheRemoteKeepTheScreen) {
    NatternHarness h(DefaultsFor(GetParam()));
    h.n.LineSettings.Duplex = DuplexKind::kFull;
    h.n.LineSettings.XonChar = 0;
    // A fixed seed for each type repeats the same bytes in every run, so a failure can be
    // reproduced.
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 1);
    std::string block(1 << 20, '\0');
    for (int round = 0; round < 10; ++round) {  // 10 MiB
        for (char& c : block) {
            c = static_cast<char>(random());
        }
        h.device.Remote(block).Pass(0.01);
    }
    // The random bytes may stop in the middle of an escape sequence. 0x18 cancels it, and the
    // reset and new line follow, so that "last line" is drawn as text and not swallowed.
    h.device.Remote("\x18\x1b[0m\r\nlast line");
    RunSession(h);
    EXPECT_EQ(h.Row(25).substr(0, 40), std::string(kKeyLegend).substr(0, 40));
    EXPECT_GE(h.con.Row(), 1);
    EXPECT_LE(h.con.Row(), 24);
    EXPECT_NE(h.Screen().find("last line"), std::string::npos);
}

// A new terminal type gets the TEST_P tests above only once it is added to this list.
INSTANTIATE_TEST_SUITE_P(TtyVt220Ansi, EachTerminalType,
                         ::testing::Values(TerminalType::kTty, TerminalType::kVt220,
                                           TerminalType::kAnsi));

// The words are taken by value because argv needs writable characters; the copy owns them and has
// to stay unchanged until the parse is done. The first word takes the place of the program name.
RunOptions Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    return ParseRunOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(TerminalTypes, TheOptionAndTheSetting) {
    // A value inherited from the environment would change the default checked next. It is cleared
    // again at the end so that later tests in the process do not see it.
    unsetenv("NATTERN_TERMINAL");
    EXPECT_EQ(Parse({"nattern"}).defaults.terminal, TerminalType::kTty);
    EXPECT_EQ(Parse({"nattern"}).defaults.settings.Duplex, DuplexKind::kHalf);
    RunOptions vt = Parse({"nattern", "--terminal", "vt220", "COM1:9600,N,8,1"});
    EXPECT_EQ(vt.defaults.terminal, TerminalType::kVt220);
    EXPECT_EQ(vt.defaults.settings.Duplex, DuplexKind::kFull) << "the remote echoes";
    EXPECT_EQ(vt.defaults.settings.Baud, 9600);
    // The option is accepted with an equals sign as well as a space, and after the line settings
    // as well as before them.
    EXPECT_EQ(Parse({"nattern", "COM1:9600,N,8,1", "--terminal=ansi"}).defaults.terminal,
              TerminalType::kAnsi);
    RunOptions bad = Parse({"nattern", "--terminal", "vt100"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("not a terminal type: 'vt100'"), std::string::npos);

    setenv("NATTERN_TERMINAL", "ansi", 1);
    EXPECT_EQ(Parse({"nattern"}).defaults.terminal, TerminalType::kAnsi);
    // The command line wins over the environment, which still says ansi here.
    EXPECT_EQ(Parse({"nattern", "--terminal", "tty"}).defaults.terminal, TerminalType::kTty);
    unsetenv("NATTERN_TERMINAL");
    EXPECT_NE(Parse({"nattern", "--help"}).output.find("--terminal TYPE"), std::string::npos);
}

}  // namespace
}  // namespace nattern
