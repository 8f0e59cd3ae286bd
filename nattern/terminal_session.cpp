#include "nattern/terminal_session.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "nattern/error_report.h"
#include "nattern/file_transfer.h"
#include "nattern/function_keys.h"
#include "nattern/key_text.h"
#include "nattern/menu.h"
#include "nattern/nattern_error.h"
#include "nattern/number_text.h"
#include "nattern/show_char.h"
#include "nattern/terminal_view.h"
#include "nattern/timing.h"

namespace nattern {
namespace {

// A burst of the send file ends after this many bytes, so that an XOFF, a key or a signal is
// seen even while a file with no pacing goes out.
constexpr size_t kMostBurst = 16384;

// The whole number nearest to x, a half going up.
int RoundHalfUp(double x) {
    return static_cast<int>(x + 0.5);
}

Flow EnterSession(Nattern& n) {
    n.con.Clear();
    n.con.Locate(25, 1);
    n.con.Write(kKeyLegend);
    std::string banner = Banner(n.terminal.LinkOpen, n.con.LocalNow());
    n.con.Locate(1, RoundHalfUp((80.0 - static_cast<double>(banner.size())) * 0.5));
    n.con.SetColour(0, 7);
    n.con.WriteLine(banner);
    n.con.SetColour(7, 0);
    if (n.terminal.LinkOpen) {
        return Flow::GoOn();
    }
    Flow opened = Attempt(n, step::kOpenLine, [&] { n.line.Open(OpenText(n.LineSettings)); });
    if (!opened.GoesOn()) {
        return opened;
    }
    // Open or not, the line counts as open from now on: each later use reports its failure.
    n.terminal.LinkOpen = true;
    n.terminal.SendReady = true;
    return Flow::GoOn();
}

// Sends bytes to the line, and echoes them on the screen in half duplex. They go out before
// the echo is drawn, so that the remote takes them in while the screen is drawn.
Flow SendStep(Nattern& n, std::string_view bytes) {
    Flow sent = Attempt(n, step::kSendByte, [&] {
        n.line.Send(bytes);
        n.line.Flush();
    });
    if (!sent.GoesOn()) {
        return sent;
    }
    if (n.LineSettings.Duplex == DuplexKind::kFull) {
        return Flow::GoOn();
    }
    return n.view->ShowSent(bytes);
}

Flow FinishSend(Nattern& n) {
    Flow closed = Attempt(n, step::kCloseSendFile, [&] { n.TransferFile.Close(); });
    if (!closed.GoesOn()) {
        return closed;
    }
    n.terminal.TransferCount = 0;
    n.con.Tone(20000, 3);
    n.con.Tone(10000, 2);
    n.con.Tone(1000, 4);
    n.con.WriteLine("<File '" + n.terminal.SendFileName + "' closed -- transmission completed>");
    ToggleSend(n.con, n.terminal);
    return Flow::GoOn();
}

// The bytes that may go before the pacing waits for XON: up to and including a carriage
// return in half duplex, a single byte in full duplex; all of them without XON.
size_t PacedLength(const LineSettings& settings, std::string_view ahead) {
    if (settings.XonChar == 0) {
        return ahead.size();
    }
    if (settings.Duplex == DuplexKind::kFull) {
        return 1;
    }
    size_t carriageReturn = ahead.find('\r');
    return carriageReturn == std::string_view::npos ? ahead.size() : carriageReturn + 1;
}

// Feeds the send file to the line while pacing allows; `busy` when it did anything. The bytes
// go in runs, each as the byte-after-byte send would have sent them.
Flow SendFromFile(Nattern& n, bool& busy) {
    size_t sent = 0;
    while (n.terminal.Sending && sent < kMostBurst) {
        bool atEnd = true;
        Flow tested = Attempt(n, step::kTestSendEnd, [&] { atEnd = n.TransferFile.AtEnd(); });
        if (!tested.GoesOn()) {
            return tested;
        }
        if (atEnd) {
            busy = true;
            return FinishSend(n);
        }
        size_t room = std::min(kMostBurst - sent, n.line.Room());
        if (!n.terminal.SendReady || room == 0) {
            busy = busy || sent > 0;
            return Flow::GoOn();
        }
        std::optional<std::string_view> ahead;
        Flow read =
            Attempt(n, step::kReadSendByte, [&] { ahead = n.TransferFile.ReadAhead(room); });
        busy = true;
        if (!read.GoesOn() || !ahead) {
            return read;
        }
        std::string_view run = ahead->substr(0, PacedLength(n.LineSettings, *ahead));
        n.terminal.Source = CharSource::kDisk;
        AddToTransferCount(n.terminal, static_cast<int>(run.size()));
        n.TransferFile.Skip(run.size());
        if (n.LineSettings.XonChar != 0 &&
            (run.back() == '\r' || n.LineSettings.Duplex == DuplexKind::kFull)) {
            n.terminal.SendReady = false;
        }
        if (Flow flow = SendStep(n, run); !flow.GoesOn()) {
            return flow;
        }
        sent += run.size();
    }
    busy = true;
    return Flow::GoOn();
}

// Takes what waits on the line, captures and shows it; `busy` when there was anything.
Flow Receive(Nattern& n, bool& busy) {
    if (Flow flow = Attempt(n, step::kSendByte, [&] { n.line.Flush(); }); !flow.GoesOn()) {
        return flow;
    }
    int waiting = 0;
    Flow tested = Attempt(n, step::kTestWaiting, [&] { waiting = n.line.Waiting(); });
    if (!tested.GoesOn() || waiting == 0) {
        return tested;
    }
    busy = true;
    Flow counted = Attempt(n, step::kCountWaiting, [&] { waiting = n.line.Waiting(); });
    if (!counted.GoesOn()) {
        return counted;
    }
    std::optional<std::string> block;
    n.terminal.Source = CharSource::kModem;
    Flow taken = Attempt(n, step::kTakeWaiting, [&] { block = n.line.Take(waiting); });
    if (!taken.GoesOn() || !block) {
        return taken;
    }
    if (!n.zmodemAutoReceive) {
        return TakeInReceived(n, *block);
    }
    // A sender starts with the command that would start a receiver in a shell: that is its
    // own, not the remote's text. At the end of a block it waits to see what follows.
    constexpr std::string_view kWakeUp = "rz\r";
    std::string joined;
    std::string_view bytes = *block;
    if (!n.wakeUpHeld.empty()) {
        joined = std::exchange(n.wakeUpHeld, {}) + *block;
        bytes = joined;
    }
    std::optional<ZmodemStart::Found> zmodem = n.zmodemStart.Find(*block);
    if (zmodem) {
        zmodem->begin += bytes.size() - block->size();
        zmodem->end += bytes.size() - block->size();
    }
    std::string_view before = bytes.substr(0, zmodem ? zmodem->begin : bytes.size());
    bool endsInWakeUp =
        before.size() >= kWakeUp.size() && before.substr(before.size() - kWakeUp.size()) == kWakeUp;
    if (endsInWakeUp) {
        before.remove_suffix(kWakeUp.size());
        if (!zmodem) {
            n.wakeUpHeld = kWakeUp;
        }
    }
    if (Flow flow = TakeInReceived(n, before); !flow.GoesOn() || !zmodem) {
        return flow;
    }
    return ReceiveByZmodem(n, std::string(ZmodemStart::kHeader).append(bytes.substr(zmodem->end)));
}

// Writes by the slot's Hold or Write; each record lost is reported by itself.
template <typename Write>
Flow WriteCapture(Nattern& n, Write write) {
    std::vector<Failure> lost;
    Flow written = Attempt(n, step::kWriteCapture, [&] { lost = write(); });
    for (const Failure& record : lost) {
        if (written.GoesOn()) {
            written = GeneralErrorReport(n, record.code, step::kWriteCapture);
        }
    }
    return written;
}

}  // namespace

void WriteHeldCapture(Nattern& n) {
    if (n.TransferFile.mode() == FileSlot::Mode::kWriting) {
        // The wait goes on whatever the report: the records it tells of are lost already.
        (void)WriteCapture(n, [&] { return n.TransferFile.Write({}); });
    }
}

Flow TakeInReceived(Nattern& n, std::string_view block) {
    if (n.terminal.Capturing) {
        AddToTransferCount(n.terminal, static_cast<int>(block.size()));
        Flow written = WriteCapture(n, [&] { return n.TransferFile.Hold(block); });
        if (!written.GoesOn()) {
            return written;
        }
    }
    if (!n.view) {
        // Outside a session (a transfer's leftovers), a view for the moment draws them.
        TerminalView view(n);
        return view.ShowReceived(block);
    }
    return n.view->ShowReceived(block);
}

namespace {

// A key in an emulated type goes to the line, unless it is one of the program's: the function
// keys, and F8 for the break, since Esc goes to the remote there.
Flow SendEmulatedKey(Nattern& n, console::Key key) {
    if (key == console::Key::Extended(console::scan::kF8)) {
        return SendBreak(n);
    }
    std::optional<std::string> bytes = n.view->LineBytes(key);
    if (!bytes) {
        return HandleFunctionKey(n, key);
    }
    return SendStep(n, *bytes);
}

// A line that went away or came back says so once, after the bytes that came before.
void ShowLineEvents(Nattern& n, bool& busy) {
    for (serial::LineEvent event; (event = n.line.TakeEvent()) != serial::LineEvent::kNone;) {
        n.con.SetColour(7, 0);
        n.con.WriteLine(event == serial::LineEvent::kLost
                            ? "<Line lost -- waiting for " + n.line.Name() + ">"
                            : "<Line back>");
        busy = true;
    }
}

// One pass of the terminal loop; `busy` when it found anything to do.
Flow Pass(Nattern& n, bool& busy) {
    if (n.LineSettings.DebugMode == DebugKind::kOn && !n.view->Reviewing()) {
        if (Flow flow = StatusLine(n); !flow.GoesOn()) {
            return flow;
        }
    }
    if (std::optional<console::Key> key = n.con.PollKey()) {
        busy = true;
        n.terminal.Source = CharSource::kKbd;
        if (std::optional<Flow> reviewed = n.view->TakeKey(*key)) {
            return *reviewed;
        }
        if (n.view->Emulating()) {
            if (Flow flow = SendEmulatedKey(n, *key); !flow.GoesOn() || key->IsExtended()) {
                return flow;
            }
        } else if (key->IsExtended()) {
            return HandleFunctionKey(n, *key);
        } else if (key->code == n.LineSettings.BreakChar) {
            return SendBreak(n);
        } else {
            char typed = static_cast<char>(key->code);
            if (Flow flow = SendStep(n, std::string_view(&typed, 1)); !flow.GoesOn()) {
                return flow;
            }
        }
    }
    if (n.terminal.Sending) {
        if (Flow flow = SendFromFile(n, busy); !flow.GoesOn()) {
            return flow;
        }
    }
    Flow received = Receive(n, busy);
    ShowLineEvents(n, busy);
    return received;
}

}  // namespace

std::string Banner(bool continues, const console::LocalTime& t) {
    char when[32];
    std::snprintf(when, sizeof when, "%02d:%02d:%02d on %02d-%02d-%04d", t.hour, t.minute, t.second,
                  t.month, t.day, t.year);
    return std::string("---------- COMMUNICATION ") + (continues ? "CONTINUES" : "BEGINS") + " [" +
           when + "]---------";
}

Flow TerminalSession(Nattern& n) {
    // How often a send that waits for a slow line to drain looks again.
    constexpr console::Millis kDrainLook = 20;
    if (Flow flow = EnterSession(n); !flow.GoesOn()) {
        return flow;
    }
    TerminalView view(n);
    for (;;) {
        bool busy = false;
        if (Flow flow = Pass(n, busy); !flow.GoesOn()) {
            return flow;
        }
        if (busy) {
            continue;
        }
        // Nothing to do: sleep until a key or the line has something, or the line has room
        // again for a send that waits for it.
        bool drains =
            n.terminal.Sending && n.terminal.SendReady && !n.line.Lost() && n.line.Room() == 0;
        std::optional<console::Millis> until;
        if (drains) {
            until = n.con.Now() + kDrainLook;
        }
        n.con.WaitForInput(n.line.WaitDescriptor(), until);
    }
}

Flow SendBreak(Nattern& n) {
    uint8_t control = n.line.ReadLineControl();
    Flow held =
        Attempt(n, step::kSendBreak, [&] { n.line.WriteLineControl(control | serial::kBreakBit); });
    if (!held.GoesOn()) {
        return held;
    }
    DelayMs(n.con, 400);
    Flow ended = Attempt(n, step::kSendBreak, [&] { n.line.WriteLineControl(control); });
    if (!ended.GoesOn()) {
        return ended;
    }
    n.terminal.Sending = false;
    n.terminal.Capturing = false;
    return Flow::GoOn();
}

Flow StatusLine(Nattern& n) {
    std::string word = n.terminal.Sending ? "sent" : n.terminal.Capturing ? "captured" : "";
    Flow counted =
        Attempt(n, word.empty() ? step::kCountWaitingForStatus : step::kCountWaitingForStatusWord,
                [&] { n.terminal.waiting = n.line.Waiting(); });
    if (!counted.GoesOn()) {
        return counted;
    }
    std::string status = NumberText(n.terminal.waiting) + " bytes in comm. buffer";
    if (!word.empty()) {
        status = NumberText(n.terminal.TransferCount) + " bytes " + word + "     " + status;
    }
    status.append(
        static_cast<size_t>(RoundHalfUp((79.0 - static_cast<double>(status.size())) * 0.5)), ' ');
    int row = n.con.Row();
    int column = n.con.Column();
    n.con.Locate(25, RoundHalfUp((80.0 - static_cast<double>(status.size())) * 0.5));
    n.con.Write(status);
    n.con.Locate(row, column);
    n.con.ShowCursor(true);
    return Flow::GoOn();
}

}  // namespace nattern
