// The emulator against a reference VT: recordings of real programs run with TERM=vt220 in an
// 80x24 pseudo-terminal (tests/golden/vt/*.bytes, made by record.py there) are drawn by the
// emulator and by tmux in an 80x24 pane; the cells, attributes and cursor must agree.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "nattern/vt/vt_screen.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_server.h"

namespace nattern::vt {
namespace {

namespace fs = std::filesystem;

using testing_support::ReadFileBytes;

struct Rendering {
    console::TextScreen screen;
    int cursorRow = 0;     // 0-based
    int cursorColumn = 0;  // 0-based, 80 while a wrap is pending
    bool cursorVisible = true;
};

// The emulator's rows 1-24 after the bytes.
void Render(Rendering& r, std::string_view bytes) {
    Emulator emulator(r.screen, Flavour::kVt220);
    emulator.Feed(bytes);
    r.cursorRow = emulator.screen().row();
    r.cursorColumn = emulator.screen().column();
    r.cursorVisible = emulator.screen().cursorVisible();
}

// tmux's cells as its capture gives them: rows of text with the renditions as SGR sequences and
// its line-drawing cells between SO and SI. Drawn on a fresh screen they give the reference
// cells in the same code page and attributes.
void RenderCapture(Rendering& r, const std::string& capture) {
    std::string rows = "\x1b)0";
    std::istringstream lines(capture);
    std::string line;
    for (int row = 0; row < VtScreen::kRows && std::getline(lines, line); ++row) {
        rows += (row > 0 ? "\r\n" : "") + line;
    }
    Emulator emulator(r.screen, Flavour::kVt220);
    emulator.Feed(rows);
}

std::string Cells(const console::TextScreen& screen, int row) {
    std::string text;
    for (int c = 1; c <= 80; ++c) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%02x%02x ", screen.CharAt(row, c),
                      screen.AttributeAt(row, c));
        text += cell;
    }
    return text;
}

std::string Utf8Row(const console::TextScreen& screen, int row) {
    return console::Cp437ToUtf8(screen.RowText(row));
}

class ReferenceVt : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    // tmux's rendering of the bytes, written raw into its pane (no output processing, no echo
    // of the answers it gives). The window title set after them tells that tmux has taken them
    // all in.
    Rendering Reference(const fs::path& recording, const std::string& name) {
        std::string mark = "drawn-" + name;
        tmux_.StartCommand(name,
                           "stty -opost -echo; cat '" + recording.string() + "'; printf '\\033]2;" +
                               mark + "\\007'; exec sleep 60",
                           24);
        std::string title;
        for (int i = 0; i < 400 && title != mark + "\n"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            title = tmux_.Tmux({"display-message", "-p", "-t", name, "#{pane_title}"});
        }
        EXPECT_EQ(title, mark + "\n") << "the pane never took the recording in";
        std::string capture = tmux_.Tmux({"capture-pane", "-p", "-e", "-N", "-t", name});
        Rendering r;
        RenderCapture(r, capture);
        std::string cursor = tmux_.Tmux(
            {"display-message", "-p", "-t", name, "#{cursor_x} #{cursor_y} #{cursor_flag}"});
        std::istringstream(cursor) >> r.cursorColumn >> r.cursorRow >> r.cursorVisible;
        return r;
    }

    testing_support::TmuxServer tmux_;
};

TEST_F(ReferenceVt, RecordingsOfRealProgramsDrawAsTmuxDrawsThem) {
    std::vector<fs::path> recordings;
    for (const fs::directory_entry& e : fs::directory_iterator(VT_RECORDINGS)) {
        if (e.path().extension() == ".bytes") {
            recordings.push_back(e.path());
        }
    }
    std::sort(recordings.begin(), recordings.end());
    ASSERT_GE(recordings.size(), 6u);
    int session = 0;
    for (const fs::path& recording : recordings) {
        SCOPED_TRACE(recording.filename().string());
        Rendering mine;
        Render(mine, ReadFileBytes(recording));
        Rendering reference = Reference(recording, "vt" + std::to_string(session++));
        for (int row = 1; row <= VtScreen::kRows; ++row) {
            EXPECT_EQ(Utf8Row(mine.screen, row), Utf8Row(reference.screen, row)) << "row " << row;
            EXPECT_EQ(Cells(mine.screen, row), Cells(reference.screen, row)) << "row " << row;
        }
        EXPECT_EQ(mine.cursorRow, reference.cursorRow);
        EXPECT_EQ(mine.cursorColumn, reference.cursorColumn);
        EXPECT_EQ(mine.cursorVisible, reference.cursorVisible);
    }
}

}  // namespace
}  // namespace nattern::vt
