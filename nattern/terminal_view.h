#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "nattern/flow.h"
#include "nattern/nattern_run.h"
#include "nattern/review_rows.h"
#include "nattern/terminal_state.h"
#include "nattern/vt/vt_screen.h"

namespace nattern {

// Rows 1-24 of a terminal session: what is received and echoed drawn by ShowChar or by the
// emulator of the terminal type, the rows that scroll off them, and the review of those rows.
// While the review is open nothing is drawn: what comes meanwhile waits, and is drawn when the
// live screen comes back.
class TerminalView {
  public:
    explicit TerminalView(Nattern& n);
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    bool Emulating() const { return emulator_ != nullptr; }
    bool Reviewing() const { return review_.has_value(); }

    // A received block, after the capture: the pacing characters act at once.
    Flow ShowReceived(std::string_view block);
    // The local echo of what went to the line, in half duplex.
    Flow ShowSent(std::string_view bytes);
    // F3 and the keys of an open review: how the program goes on; nothing for other keys.
    std::optional<Flow> TakeKey(console::Key key);
    // What a key sends in an emulated type, or nothing when the key is not the line's.
    std::optional<std::string> LineBytes(console::Key key) const;

  private:
    struct Waiting {
        CharSource source;
        bool received;
        std::string bytes;
    };
    struct Review {
        std::array<uint8_t, console::TextScreen::kBytes> live;
        int row;
        int column;
        bool cursorVisible;
        size_t top;  // the first row shown, counted in the rows kept and then the live ones
    };

    Flow Draw(CharSource source, bool received, std::string_view bytes);
    Flow DrawEmulated(bool received, std::string_view bytes);
    void Masked(std::string& bytes);
    void OpenReview();
    Flow CloseReview();
    void ShowReview();

    Nattern& n_;
    std::unique_ptr<vt::Emulator> emulator_;
    ReviewRows& rows_;
    std::optional<Review> review_;
    std::vector<Waiting> waiting_;
    size_t waitingBytes_ = 0;
    // How the program goes on after a printer echo of the emulator's lines that failed.
    Flow echoed_ = Flow::GoOn();
    // When the emulator's bell rang last.
    std::optional<console::Millis> rungAt_;
};

}  // namespace nattern
