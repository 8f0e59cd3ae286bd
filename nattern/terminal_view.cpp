/*
 * Stands between the line and the screen. Received and sent bytes are drawn at once, or queued
 * while the review of scrolled-off rows is open. Draw passes them to the emulator, or to the plain
 * functions of show_char when there is no emulator or the debug form is on. TakeKey has to see a
 * key before it is sent anywhere, since it opens the review and takes every key while that is
 * open. CloseReview restores the live screen and then draws the queue in order of arrival.
 */
#include "nattern/terminal_view.h"

#include <algorithm>
#include <cstring>

#include "nattern/error_report.h"
#include "nattern/nattern_error.h"
#include "nattern/printer_echo.h"
#include "nattern/show_char.h"
#include "nattern/terminal_keys.h"

namespace nattern {
namespace {

// Row 25 is left out: the review writes its legend there.
constexpr int kLiveRows = 24;
// What may wait while the review is open; past it the live screen comes back, so that nothing
// received is lost and memory stays bounded.
constexpr size_t kMostWaiting = 1 << 20;
constexpr console::Millis kBellGap = 10;

constexpr std::string_view kReviewLegend =
    "[PgUp] [PgDn] [Up] [Down] [Home] [End] move / [Esc] or [F3] back";

// An XonChar of 0 means no XON pacing, so a zero byte is then not a pacing character.
bool IsPacing(const Nattern& n, uint8_t code) {
    return code == kXoffChar || (n.LineSettings.XonChar != 0 && code == n.LineSettings.XonChar);
}

}  // namespace

// For the plain terminal emulator_ stays null, which Draw and LineBytes test. The callbacks hold
// this view's address, so it must not move while they are set.
TerminalView::TerminalView(Nattern& n) : n_(n), rows_(n.terminal.scrolledOff) {
    TerminalType type = n.defaults.terminal;
    if (type != TerminalType::kTty) {
        auto flavour = type == TerminalType::kAnsi ? vt::Flavour::kAnsi : vt::Flavour::kVt220;
        emulator_ = std::make_unique<vt::Emulator>(n.con.screen(), flavour);
        vt::VtScreen& screen = emulator_->screen();
        screen.onScrolledOff = [this](const uint8_t* cells) { rows_.Add(cells); };
        screen.onLineDone = [this](std::string_view text) {
            // The callback cannot return a Flow, so a failed echo stays in echoed_ and stops
            // further printing until DrawEmulated collects it.
            if (n_.terminal.PrinterEcho && echoed_.GoesOn()) {
                echoed_ = EchoToPrinter(n_, std::string(text) + "\r", step::kPrintChar);
            }
        };
    }
    n.con.screen().onScrolledOff = [this](const uint8_t* cells) { rows_.Add(cells); };
    n.view = this;
}

// Left in place, the callback and n.view would point to a destroyed view; TakeInReceived tests
// n.view for null to make one of its own.
TerminalView::~TerminalView() {
    n_.con.screen().onScrolledOff = nullptr;
    n_.view = nullptr;
}

Flow TerminalView::ShowReceived(std::string_view block) {
    // The last pacing character of the block decides; each is looked for by memrchr.
    const auto* lastXon =
        static_cast<const char*>(memrchr(block.data(), n_.LineSettings.XonChar, block.size()));
    const auto* lastXoff = static_cast<const char*>(memrchr(block.data(), kXoffChar, block.size()));
    const char* last = lastXon == nullptr    ? lastXoff
                       : lastXoff == nullptr ? lastXon
                                             : std::max(lastXon, lastXoff);
    // Pacing takes effect even while the review holds the text back. XOFF followed by XON leaves
    // SendReady true; a block with neither leaves it as it was.
    if (last != nullptr) {
        n_.terminal.SendReady = last == lastXon;
    }
    if (!review_) {
        return Draw(n_.terminal.Source, true, block);
    }
    waitingBytes_ += block.size();
    // The source is stored with the bytes because the terminal's Source may have changed by the
    // time they are drawn.
    waiting_.push_back(Waiting{n_.terminal.Source, true, std::string(block)});
    return waitingBytes_ > kMostWaiting ? CloseReview() : Flow::GoOn();
}

Flow TerminalView::ShowSent(std::string_view bytes) {
    if (!review_) {
        return Draw(n_.terminal.Source, false, bytes);
    }
    waitingBytes_ += bytes.size();
    waiting_.push_back(Waiting{n_.terminal.Source, false, std::string(bytes)});
    return Flow::GoOn();
}

Flow TerminalView::Draw(CharSource source, bool received, std::string_view bytes) {
    // The drawing functions take the colour from the terminal's Source, so it is swapped for the
    // draw and put back whatever the flow.
    CharSource before = std::exchange(n_.terminal.Source, source);
    // The debug form shows the bytes as they came, sequences and all.
    Flow flow;
    if (emulator_ && n_.LineSettings.DebugMode != DebugKind::kOn) {
        flow = DrawEmulated(received, bytes);
    } else if (received) {
        flow = nattern::ShowReceived(n_, bytes);
    } else {
        flow = nattern::ShowSent(n_, bytes);
    }
    n_.terminal.Source = before;
    return flow;
}

// A password typed after F2 echoes as stars until a carriage return.
void TerminalView::Masked(std::string& bytes) {
    // With MaskNext set, "ab\rcd" becomes "**\rcd". Control characters pass unchanged, and each
    // byte of a UTF-8 character gives a star of its own.
    for (char& c : bytes) {
        if (c == '\r') {
            n_.terminal.MaskNext = false;
        } else if (n_.terminal.MaskNext && static_cast<uint8_t>(c) >= 0x20) {
            c = '*';
        }
    }
}

Flow TerminalView::DrawEmulated(bool received, std::string_view bytes) {
    // The rows' text is made only for the printer.
    emulator_->screen().linesWanted = n_.terminal.PrinterEcho;
    if (n_.terminal.MaskNext) {
        std::string changed(bytes);
        if (received) {
            // This comes before the masking, which would turn an XON character of 0x20 or above
            // into a star.
            std::erase_if(changed, [&](char c) { return IsPacing(n_, static_cast<uint8_t>(c)); });
        }
        Masked(changed);
        emulator_->Feed(changed);
    } else if (received) {
        // Without an XON character the XOFF stands for both.
        uint8_t xon = n_.LineSettings.XonChar != 0 ? n_.LineSettings.XonChar : kXoffChar;
        emulator_->FeedWithout(bytes, static_cast<char>(kXoffChar), static_cast<char>(xon));
    } else {
        emulator_->Feed(bytes);
    }
    vt::VtScreen& screen = emulator_->screen();
    // A bell sounds far longer than a frame: those that come faster ring as one, instead of a
    // write to the terminal each.
    if (screen.TakeBells() > 0 && (!rungAt_ || n_.con.Now() - *rungAt_ >= kBellGap)) {
        n_.con.Beep();
        rungAt_ = n_.con.Now();
    }
    // Resetting echoed_ reports a printer failure once and lets later lines print again.
    Flow echoed = std::exchange(echoed_, Flow::GoOn());
    std::string answers = screen.TakeAnswers();
    if (!echoed.GoesOn() || answers.empty()) {
        return echoed;
    }
    // The answers go directly to the line, not through SendStep, so half duplex does not echo
    // them.
    return Attempt(n_, step::kSendByte, [&] { n_.line.Send(answers); });
}

std::optional<std::string> TerminalView::LineBytes(console::Key key) const {
    if (!emulator_) {
        return std::nullopt;
    }
    // The modes are read for each key because the remote can switch them in between.
    const vt::VtScreen& screen = emulator_->screen();
    return KeyBytes(n_.defaults.terminal, key,
                    KeyModes{screen.cursorKeysApplication(), screen.newLineMode()});
}

// No value means the key is not the view's and Pass goes on with it; a value ends the pass with
// that flow.
std::optional<Flow> TerminalView::TakeKey(console::Key key) {
    namespace s = console::scan;
    if (!review_) {
        if (key == console::Key::Extended(s::kF3)) {
            OpenReview();
            return Flow::GoOn();
        }
        return std::nullopt;
    }
    // The top is the index of the first row shown, from 0 to bottom; at bottom only the live
    // screen shows.
    size_t bottom = rows_.size();
    size_t& top = review_->top;
    if (key == console::Key::Char(console::kEsc) || key == console::Key::Extended(s::kF3)) {
        return CloseReview();
    }
    if (key == console::Key::Extended(s::kPgUp)) {
        // The top is unsigned, so the step is limited to what is left: from 10 a page up ends at 0
        // instead of wrapping.
        top -= std::min<size_t>(top, kLiveRows);
    } else if (key == console::Key::Extended(s::kPgDn)) {
        top = std::min(bottom, top + kLiveRows);
    } else if (key == console::Key::Extended(s::kUp)) {
        top -= top > 0 ? 1 : 0;
    } else if (key == console::Key::Extended(s::kDown)) {
        top = std::min(bottom, top + 1);
    } else if (key == console::Key::Extended(s::kHome)) {
        top = 0;
    } else if (key == console::Key::Extended(s::kEnd)) {
        top = bottom;
    }
    ShowReview();
    return Flow::GoOn();
}

void TerminalView::OpenReview() {
    console::TextScreen& screen = n_.con.screen();
    review_.emplace();
    // The screen and cursor must be saved before ShowReview overwrites the one and hides the
    // other.
    std::memcpy(review_->live.data(), screen.Memory(), review_->live.size());
    review_->row = screen.row();
    review_->column = screen.column();
    review_->cursorVisible = screen.cursorVisible();
    // It opens a page above the live screen, where what scrolled away last is.
    review_->top = rows_.size() - std::min<size_t>(rows_.size(), kLiveRows);
    ShowReview();
}

void TerminalView::ShowReview() {
    console::TextScreen& screen = n_.con.screen();
    uint8_t* memory = screen.Memory();
    size_t kept = rows_.size();
    for (int r = 0; r < kLiveRows; ++r) {
        size_t line = review_->top + static_cast<size_t>(r);
        // Kept rows come first, then the saved live screen: with 100 kept and the top at 90, ten
        // rows are history and fourteen are live. A row is 80 cells of character and attribute,
        // 160 bytes.
        const uint8_t* cells =
            line < kept ? rows_[line].data() : review_->live.data() + (line - kept) * 160;
        std::memcpy(memory + r * 160, cells, 160);
    }
    std::string legend(kReviewLegend);
    std::string where = std::to_string(kept - review_->top) + " rows up ";
    // The loop below reads exactly 80 characters. The legend has 64 and "24 rows up " has 11, so 5
    // blanks go between; the count has room for seven digits.
    legend.append(static_cast<size_t>(80) - legend.size() - where.size(), ' ');
    legend += where;
    uint8_t attribute = console::MakeAttribute(0, 7);
    for (int c = 0; c < 80; ++c) {
        memory[kLiveRows * 160 + c * 2] = static_cast<uint8_t>(legend[static_cast<size_t>(c)]);
        memory[kLiveRows * 160 + c * 2 + 1] = attribute;
    }
    screen.SetCursorVisible(false);
}

Flow TerminalView::CloseReview() {
    console::TextScreen& screen = n_.con.screen();
    std::memcpy(screen.Memory(), review_->live.data(), review_->live.size());
    // The queued bytes continue from this position, so the screen and cursor are restored before
    // any drawing.
    screen.Locate(review_->row, review_->column);
    screen.SetCursorVisible(review_->cursorVisible);
    review_.reset();
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    waitingBytes_ = 0;
    for (const Waiting& w : waiting) {
        // Each piece keeps its own source and direction, so its colour and the removal of pacing
        // characters are as in a live draw.
        if (Flow flow = Draw(w.source, w.received, w.bytes); !flow.GoesOn()) {
            return flow;
        }
    }
    return Flow::GoOn();
}

}  // namespace nattern
