#include "nattern/show_char.h"

#include <algorithm>
#include <array>
#include <string>

#include "nattern/nattern_error.h"
#include "nattern/plain_run.h"
#include "nattern/printer_echo.h"

namespace nattern {
namespace {

void SetSourceColour(console::Console& con, CharSource source) {
    switch (source) {
        case CharSource::kModem:
            con.SetColour(15, 0);
            break;
        case CharSource::kDisk:
            con.SetColour(0, 7);
            break;
        default:
            con.SetColour(7, 0);
    }
}

Flow ShowMasked(Nattern& n) {
    n.con.SetColour(15, 0);
    n.con.Write("*");
    return EchoToPrinter(n, "*", step::kPrintMask);
}

Flow ShowDebugForm(Nattern& n, uint8_t code) {
    std::string text = code < 31 ? std::string{'^', static_cast<char>(code + 64)}
                                 : std::string(1, static_cast<char>(code));
    n.con.Write(text);
    if (Flow flow = EchoToPrinter(n, text, step::kPrintDebugForm); !flow.GoesOn()) {
        return flow;
    }
    if (code != 13) {
        return Flow::GoOn();
    }
    n.con.screen().NewLine();
    return EchoToPrinter(n, "\r", step::kPrintDebugLineEnd);
}

Flow ShowPlain(Nattern& n, uint8_t code) {
    if (code <= 30 && code != 13) {
        return Flow::GoOn();
    }
    std::string text(1, static_cast<char>(code));
    n.con.Write(text);
    return EchoToPrinter(n, text, step::kPrintChar);
}

Flow ShowVisible(Nattern& n, uint8_t code) {
    if (n.terminal.MaskNext) {
        return ShowMasked(n);
    }
    if (n.LineSettings.DebugMode == DebugKind::kOn) {
        return ShowDebugForm(n, code);
    }
    return ShowPlain(n, code);
}

// How many bytes at the start of a plain run leave nothing on the screen, because what they
// write scrolls away under the lines that follow them. Counting lines by the console's rules
// costs far less than drawing and scrolling them.
size_t ScrolledAway(const console::TextScreen& screen, std::string_view bytes) {
    using console::TextScreen;
    constexpr int kLastRow = TextScreen::kRows - 1;  // row 25 never scrolls
    if (screen.row() > kLastRow) {
        return 0;
    }
    // Where the most recent lines ended, as offsets after them.
    std::array<size_t, kLastRow + 1> ends{};
    int lines = 0;
    int column = screen.column();
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto code = static_cast<uint8_t>(bytes[i]);
        TextScreen::CursorStep step{column, false};
        if (code == 8 || code == 127) {
            // As ScreenBackspace leaves it.
            step.column = std::max(1, column - 1);
        } else if (code > 30 || code == 13) {
            step = TextScreen::StepOf(column, code, false);
        }
        column = step.column;
        if (step.endsRow) {
            ends[static_cast<size_t>(lines++) % ends.size()] = i + 1;
        }
    }
    // The last rows' worth of lines fill the screen from the bottom row; the lines before them
    // only scroll away, once the cursor has reached the bottom row.
    int skipped = lines - kLastRow;
    if (skipped < std::max(1, kLastRow - screen.row())) {
        return 0;
    }
    return ends[static_cast<size_t>(skipped - 1) % ends.size()];
}

}  // namespace

Flow ShowChar(Nattern& n, uint8_t code) {
    SetSourceColour(n.con, n.terminal.Source);
    if (code == 13) {
        n.terminal.MaskNext = false;
    }
    // While a file goes out, the remote's carriage returns would only double the sent ones.
    bool hidden = code == 13 && n.terminal.Source == CharSource::kModem && n.terminal.Sending;
    if (!hidden) {
        if (Flow flow = ShowVisible(n, code); !flow.GoesOn()) {
            return flow;
        }
    }
    n.con.SetColour(7, 0);
    return Flow::GoOn();
}

Flow ShowSent(Nattern& n, std::string_view bytes) {
    // Plain text with nothing to mask or print is the common case of a send: no need to go
    // through ShowChar byte after byte.
    bool plain = !n.terminal.MaskNext && !n.terminal.PrinterEcho &&
                 n.LineSettings.DebugMode == DebugKind::kOff;
    if (plain) {
        SetSourceColour(n.con, n.terminal.Source);
        // Lines kept for a review must be drawn to scroll into it.
        size_t away = n.con.screen().onScrolledOff ? 0 : ScrolledAway(n.con.screen(), bytes);
        if (away > 0) {
            n.con.Locate(console::TextScreen::kRows - 1, 1);
            bytes.remove_prefix(away);
        }
        DrawPlainRun(n.con.screen(), bytes);
        n.con.SetColour(7, 0);
        return Flow::GoOn();
    }
    for (char c : bytes) {
        auto code = static_cast<uint8_t>(c);
        if (code == 8 || code == 127) {
            n.con.SetColour(7, 0);
            ScreenBackspace(n.con);
        } else if (Flow flow = ShowChar(n, code); !flow.GoesOn()) {
            return flow;
        }
    }
    n.con.SetColour(7, 0);
    return Flow::GoOn();
}

Flow ShowReceived(Nattern& n, std::string_view bytes) {
    bool plain = !n.terminal.MaskNext && !n.terminal.PrinterEcho &&
                 n.LineSettings.DebugMode == DebugKind::kOff;
    if (!plain) {
        for (char c : bytes) {
            auto code = static_cast<uint8_t>(c);
            if (code == 8 || code == 127) {
                ScreenBackspace(n.con);
            } else if (Flow flow = ShowChar(n, code); !flow.GoesOn()) {
                return flow;
            }
        }
        return Flow::GoOn();
    }
    // The plain form, with nothing to mask or print: what shows goes in runs, in the colours
    // that ShowChar leaves and sets, up to each backspace.
    using Action = console::TextScreen::TextAction;
    static const auto kActions = [] {
        std::array<console::TextScreen::TextActions, 2> tables{};
        for (int hidden = 0; hidden < 2; ++hidden) {
            for (int code = 0; code < 256; ++code) {
                Action& action = tables[static_cast<size_t>(hidden)][static_cast<size_t>(code)];
                if (code == 8 || code == 127) {
                    action = Action::kStop;
                } else if (code == 13) {
                    action = hidden != 0 ? Action::kSkip : Action::kReturn;
                } else {
                    action = code > 30 ? Action::kGlyph : Action::kSkip;
                }
            }
        }
        return tables;
    }();
    console::TextScreen& screen = n.con.screen();
    bool returnsHidden = n.terminal.Source == CharSource::kModem && n.terminal.Sending;
    const console::TextScreen::TextActions& actions = kActions[returnsHidden ? 1 : 0];
    // Until the first character the colours are the caller's; after it they are 7 on 0.
    bool shown = false;
    for (size_t i = 0; i < bytes.size();) {
        auto code = static_cast<uint8_t>(bytes[i]);
        if (code == 8 || code == 127) {
            if (shown) {
                n.con.SetColour(7, 0);
            }
            ScreenBackspace(n.con);
            ++i;
            continue;
        }
        shown = true;
        SetSourceColour(n.con, n.terminal.Source);
        i += screen.PutText(bytes.substr(i), actions);
    }
    if (shown) {
        n.con.SetColour(7, 0);
    }
    return Flow::GoOn();
}

void ScreenBackspace(console::Console& con) {
    if (con.Column() == 1) {
        return;
    }
    con.Write("\x1d \x1d");
}

}  // namespace nattern
