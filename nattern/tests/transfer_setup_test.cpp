/*
 * Runs the send and capture setup dialogs with typed file names and checks the screen rows, the
 * tones, the returned flow and the state of the shared TransferFile slot. Each test queues its
 * keys before h.Run and looks at the harness afterwards. A successful setup only opens the file:
 * sending or capturing stays off until its toggle is used.
 */
#include "nattern/transfer_setup.h"

#include <gtest/gtest.h>

#include "nattern/tests/nattern_harness.h"

namespace nattern {
namespace {

using console::MakeAttribute;
using testing::NatternHarness;

// The row holds the text from its first column, and blanks after it.
void ExpectRow(const NatternHarness& h, int row, const std::string& text) {
    // The text may be at most 80 characters, since the padding is an unsigned subtraction.
    EXPECT_EQ(h.Row(row), text + std::string(80 - text.size(), ' '));
}

TEST(SendSetup, OpensTheFileAndSaysSo) {
    NatternHarness h;
    h.WriteFile("UPLOAD.TXT", "data");
    h.device.Type("upload.txt\r");  // found whatever its letter case
    h.Run([&] { return SendSetup(h.n); });
    EXPECT_EQ(h.flow, Flow::GoOn());
    ExpectRow(h, 12, "    File /upload.txt/ has been opened for transmission ...");
    ExpectRow(h, 13, "=== Use the 'Send' toggle [F6] to initiate/control file transfer ===");
    EXPECT_EQ(h.Tones(), (std::vector<int>{5000, 5000, 1000}));
    EXPECT_EQ(h.n.TransferFile.mode(), FileSlot::Mode::kReading);
    EXPECT_FALSE(h.n.terminal.Sending);
}

TEST(SendSetup, AMissingFileIsAskedForAgain) {
    // SUBDIR exists but is a directory, and it must get the same answer as a name that is not
    // there.
    for (const char* name : {"GONE.TXT", "SUBDIR"}) {
        NatternHarness h;
        std::filesystem::create_directory(h.directory() / "SUBDIR");
        h.device.Type(std::string(name) + "\r").Pass(1);
        h.Run([&] { return SendSetup(h.n); });
        // The script running out shows that the setup was still waiting for another name and had
        // not returned.
        EXPECT_TRUE(h.scriptRanOut);
        std::string message = std::string("*** FILE '") + name + "' NOT FOUND --- re-enter ***";
        EXPECT_EQ(h.Text(22, 20, static_cast<int>(message.size())), message);
        EXPECT_EQ(h.Attribute(22, 20), MakeAttribute(0, 7));
        EXPECT_EQ(h.Text(20, 23, 25), "[dev:]Filename[.ext]? -->");
        EXPECT_EQ(h.Tones(), (std::vector<int>{100, 20000}));
    }
}

TEST(SendSetup, AnyOtherFailureStartsTheProgramOver) {
    NatternHarness h;
    // The control character in the name leads to error 64 instead of "not found", so there is no
    // second prompt.
    h.device.Type("BAD\x01NAME\r");
    h.Run([&] { return SendSetup(h.n); });
    EXPECT_EQ(h.flow, Flow::Restart());
    std::string message = "*** UNKNOWN ERROR {ERR= 64 } ... starting over ***";
    EXPECT_EQ(h.Text(22, 20, static_cast<int>(message.size())), message);
    EXPECT_EQ(h.Tones(), (std::vector<int>{100, 10000}));
}

TEST(CaptureSetup, CreatesTheFileReplacingAnOldOne) {
    NatternHarness h;
    h.WriteFile("CAP.TXT", "old");
    h.device.Type("CAP.TXT\r");
    h.Run([&] { return CaptureSetup(h.n); });
    EXPECT_EQ(h.flow, Flow::GoOn());
    ExpectRow(h, 12, "File /CAP.TXT/ has been opened for data capture ...");
    ExpectRow(h, 13, "=== Use 'capture' toggle [F5] to initiate/control data capture ===");
    EXPECT_EQ(h.Tones(), (std::vector<int>{5000, 3000, 1000}));
    // The old content is gone as soon as the setup ends, before anything is captured.
    EXPECT_EQ(h.ReadFile("CAP.TXT"), "");
    EXPECT_FALSE(h.n.terminal.Capturing);
}

TEST(CaptureSetup, AFileThatCannotBeCreatedIsReportedAndTheSetUpGoesOn) {
    NatternHarness h;
    std::vector<std::string> reports;
    // Collects the report each time the screen is presented, because the setup goes on and the
    // final screen need not show it. The hook has to be in place before the run.
    h.device.onPresent = [&](const console::TextScreen& screen) {
        if (screen.RowText(21).find("ERROR") != std::string::npos) {
            reports.push_back(screen.RowText(21));
        }
    };
    h.device.Type("q:CAP.TXT\r");  // a drive that is not mapped
    h.Run([&] { return CaptureSetup(h.n); });
    EXPECT_EQ(h.flow, Flow::GoOn());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].substr(0, 40), "*** ERROR #  71   FROM LINE #  3420  ***");
    ExpectRow(h, 12, "File /q:CAP.TXT/ has been opened for data capture ...");
    // Row 12 reads as it does after a success, so the empty slot is what shows that no file is
    // open.
    EXPECT_EQ(h.n.TransferFile.mode(), FileSlot::Mode::kEmpty);
}

}  // namespace
}  // namespace nattern
