/*
 * Checks the line settings from entry to device without opening a line. Typed text goes through
 * the store functions of kParameterRows into LineSettings, OpenText turns the settings into an
 * open text, and ParseOpenText takes such a text apart again. RefusedSetting then judges the
 * values, and RawDeviceMode makes a terminal mode of them, which FrameText reads back. The tests
 * work on values of their own, so they can run in any order.
 */
#include "nattern/line_settings.h"

#include <gtest/gtest.h>
#include <termios.h>

#include "nattern/number_text.h"
#include "nattern/serial/device_mode.h"
#include "nattern/serial/open_text.h"

namespace nattern {
namespace {

TEST(LineSettings, DisplayForms) {
    struct Case {
        uint8_t code;
        bool isXon;
        std::string shown;
    };
    // A control code is shown as a caret and the character 64 above it: 17 + 64 = 81 gives ^Q, and
    // 30 + 64 = 94 gives ^^. Escape has its own name, 0 as the XON character means disabled, and
    // 31 and the codes beyond the control range stand between slashes as they are.
    for (const Case& c : std::vector<Case>{{27, false, "ESC"},
                                           {27, true, "ESC"},
                                           {0, true, "@ <disabled>"},
                                           {17, true, "^Q"},
                                           {3, false, "^C"},
                                           {1, false, "^A"},
                                           {30, false, "^^"},
                                           {31, true, "/\x1f/"},
                                           {'Q', true, "/Q/"},
                                           {200, true, "/\xc8/"}}) {
        EXPECT_EQ(DisplayForm(c.code, c.isXon), c.shown) << int(c.code);
    }
}

TEST(LineSettings, EntriesAreCheckedAndStoredByTheirRules) {
    struct Case {
        int field;
        std::string entry;
        bool accepted;
        std::string stored;  // the field as text after the entry
    };
    auto fieldText = [](const LineSettings& s, int field) -> std::string {
        // The first six fields are compared in the form their row shows. The two character fields
        // are compared as decimal codes, so that a control code can be read in the table.
        if (field < 6) {
            return kParameterRows[static_cast<size_t>(field)].shown(s);
        }
        return std::to_string(field == 6 ? s.BreakChar : s.XonChar);
    };
    // Speeds must match whole, so "1200x" is refused, while the other fields go by the first
    // character: "even" is E and "8bits" is 8. The break character takes control codes up to 30
    // but no carriage return, and @ stores 0 as the XON character.
    for (const Case& c : std::vector<Case>{
             {0, "1200", true, "1200"},  {0, "300", true, "300"},   {0, "", false, "300"},
             {0, "1200x", false, "300"}, {0, "9600", false, "300"}, {1, "o", true, "O"},
             {1, "even", true, "E"},     {1, "x", false, "E"},      {1, "", false, "E"},
             {2, "5", true, "5"},        {2, "1", true, "1"},       {2, "9", false, "7"},
             {2, "0", false, "7"},       {2, "x", false, "7"},      {2, "8bits", true, "8"},
             {3, "2", true, "2"},        {3, "3", false, "1"},      {4, "f", true, "F"},
             {4, "x", false, "H"},       {5, "yes", true, "Y"},     {5, "q", false, "N"},
             {6, "\x03", true, "3"},     {6, "A", false, "27"},     {6, "\r", false, "27"},
             {6, "", false, "27"},       {6, "\x1e", true, "30"},   {6, "\x1f", false, "27"},
             {7, "Q", true, "81"},       {7, "@", true, "0"},       {7, "", false, "17"},
             {7, "\x03", true, "3"},
         }) {
        // Fresh settings for each case: after a refused entry the field must still hold its
        // default, such as 300 or E.
        LineSettings s;
        EXPECT_EQ(kParameterRows[static_cast<size_t>(c.field)].store(s, c.entry, 0), c.accepted)
            << c.field << " " << c.entry;
        EXPECT_EQ(fieldText(s, c.field), c.stored) << c.field << " " << c.entry;
    }
}

TEST(LineSettings, ASpeedFromTheStartUpOptionIsAcceptedBeside300And1200) {
    LineSettings s;
    const ParameterRow& baud = kParameterRows[0];
    // The last argument is the speed given at start-up, with 0 for none. The same entry is refused
    // without it and accepted with it.
    EXPECT_FALSE(baud.store(s, "115200", 0));
    EXPECT_TRUE(baud.store(s, "115200", 115200));
    EXPECT_EQ(s.Baud, 115200);
    EXPECT_EQ(RangeText(baud, 115200), "300, 1200, 115200");
    EXPECT_EQ(RangeText(baud, 0), "300, 1200");
    // The start-up speed widens the baud row's range only; the parity row ignores it.
    EXPECT_EQ(RangeText(kParameterRows[1], 115200), "E, O, N");
}

TEST(LineSettings, CapitalsLoseThirtyTwoAboveZ) {
    EXPECT_EQ(Capital('e'), 'E');
    EXPECT_EQ(Capital('E'), 'E');
    // Not only letters are changed: [ is 91, above Z at 90, so it becomes 59, the semicolon.
    EXPECT_EQ(Capital('['), ';');
    EXPECT_EQ(Capital('1'), '1');
}

TEST(LineSettings, OpenTextOfTheSettings) {
    LineSettings s;
    EXPECT_EQ(OpenText(s), "COM1:300,E,7,1");
    s.Baud = 1200;
    EXPECT_EQ(OpenText(s), "COM1:1200,E,7,1");
    s.Parity = ParityKind::kNone;
    s.DataBits = 8;
    s.StopBits = 2;
    EXPECT_EQ(OpenText(s), "COM1:1200,N,8,2");
}

TEST(NumberText, ASpaceOrAMinusBeforeTheDigits) {
    EXPECT_EQ(NumberText(12), " 12");
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(-32768), "-32768");
    EXPECT_EQ(NumberItem(52), " 52 ");
}

TEST(OpenText, ParsesTheLineSettings) {
    auto parsed = serial::ParseOpenText("COM1:1200,O,8,2");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->baud, 1200);
    EXPECT_EQ(parsed->parity, 'O');
    EXPECT_EQ(parsed->dataBits, 8);
    EXPECT_EQ(parsed->stopBits, 2);
    EXPECT_TRUE(serial::ParseOpenText("com1:115200,n,8,1"));
    // The text must match as a whole: another port, a missing or surplus field, a speed that is no
    // number, and an unknown or doubled parity letter each give no result.
    for (const char* bad : {"COM2:300,E,7,1", "COM1:300,E,7", "COM1:fast,E,7,1", "COM1:300,X,7,1",
                            "COM1:300,EE,7,1", "COM1:300,E,7,1,1", "", "COM1"}) {
        EXPECT_FALSE(serial::ParseOpenText(bad)) << bad;
    }
    // Parsing looks at the form and RefusedSetting at the values. A speed need not be a standard
    // one, so 12345 passes; zero, negative speeds and those above kMostBaud do not.
    for (long speed : {50L, 115200L, 250000L, 12345L, 3000000L}) {
        EXPECT_FALSE(serial::RefusedSetting({speed, 'N', 8, 1})) << speed;
    }
    for (serial::OpenSettings refused :
         std::vector<serial::OpenSettings>{{0, 'N', 8, 1},
                                           {-9600, 'N', 8, 1},
                                           {9600, 'N', 4, 1},
                                           {9600, 'N', 9, 1},
                                           {9600, 'N', 8, 3},
                                           {serial::kMostBaud + 1, 'N', 8, 1}}) {
        EXPECT_TRUE(serial::RefusedSetting(refused)) << refused.baud << "," << refused.dataBits;
    }
    // In the line control byte, seven data bits are 0x02, parity on is 0x08 and even is 0x10,
    // together 0x1A. Eight data bits are 0x03 and the second stop bit 0x04, together 0x07.
    EXPECT_EQ(serial::LineControlOf({300, 'E', 7, 1}), 0x1A);
    EXPECT_EQ(serial::LineControlOf({1200, 'N', 8, 2}), 0x07);
}

TEST(OpenText, RawModeCarriesTheSpeedDataBitsParityStopBitsAndFlow) {
    constexpr tcflag_t kOtherSpeed = 0010000;  // the kernel's BOTHER
    struct Case {
        serial::OpenSettings settings;
        bool hardwareFlow;
        tcflag_t size;
        tcflag_t parity;
        tcflag_t stop;
        const char* frame;
        tcflag_t speedCode;
    };
    for (const Case& c :
         std::vector<Case>{{{300, 'E', 7, 1}, false, CS7, PARENB, 0, "7,E,1", B300},
                           {{1200, 'O', 8, 2}, true, CS8, PARENB | PARODD, CSTOPB, "8,O,2", B1200},
                           {{250000, 'N', 5, 1}, false, CS5, 0, 0, "5,N,1", kOtherSpeed},
                           {{3000000, 'N', 6, 2}, true, CS6, 0, CSTOPB, "6,N,2", B3000000}}) {
        // The starting mode has the frame, flow and cooked-input flags set, so a flag that is only
        // added and never cleared shows up in the cases that want it off. CLOCAL and CREAD are
        // missing here, so they must come from RawDeviceMode; HUPCL must survive it.
        serial::DeviceMode from;
        from.cflag = CS8 | PARENB | PARODD | CSTOPB | CRTSCTS | B38400 | HUPCL;
        from.lflag = ICANON | ECHO;
        from.iflag = ICRNL | IXON;
        serial::DeviceMode mode = serial::RawDeviceMode(c.settings, c.hardwareFlow, from);
        EXPECT_EQ(mode.cflag & CSIZE, c.size);
        EXPECT_EQ(mode.cflag & (PARENB | PARODD), c.parity);
        EXPECT_EQ(mode.cflag & CSTOPB, c.stop);
        EXPECT_EQ((mode.cflag & CRTSCTS) != 0, c.hardwareFlow);
        EXPECT_EQ(mode.cflag & (CLOCAL | CREAD | HUPCL),
                  static_cast<tcflag_t>(CLOCAL | CREAD | HUPCL));
        // A speed of the system's table by its code, any other in baud beside the flags.
        EXPECT_EQ(mode.cflag & CBAUD, c.speedCode);
        // The speeds are also held as plain numbers, even where the flags carry a code from the
        // table.
        EXPECT_EQ(mode.ospeed, static_cast<uint32_t>(c.settings.baud));
        EXPECT_EQ(mode.ispeed, static_cast<uint32_t>(c.settings.baud));
        EXPECT_EQ(mode.lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(mode.iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(mode.cc[VMIN], 1);
        EXPECT_EQ(serial::FrameText(mode), c.frame);
        // A device that cannot take the frame keeps its own.
        EXPECT_EQ(serial::FrameText(serial::WithFrameOf(mode, from)), "8,O,2");
    }
}

TEST(OpenText, ASpeedReadBackMayDifferByTwoPercentAtMost) {
    EXPECT_TRUE(serial::SpeedCloseEnough(115200, 115200));
    // Two percent of 250000 is 5000, so 245000 and 255000 are the last speeds accepted and 244999
    // is just outside.
    EXPECT_TRUE(serial::SpeedCloseEnough(250000, 245000));
    EXPECT_TRUE(serial::SpeedCloseEnough(250000, 255000));
    EXPECT_FALSE(serial::SpeedCloseEnough(250000, 244999));
    EXPECT_FALSE(serial::SpeedCloseEnough(12345678, 4000000));
    EXPECT_FALSE(serial::SpeedCloseEnough(9600, 0));
}

}  // namespace
}  // namespace nattern
