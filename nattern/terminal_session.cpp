#include "nattern/terminal_session.h"

#include <algorithm>
#include <cstdio>

#include "nattern/error_report.h"
#include "nattern/function_keys.h"
#include "nattern/key_text.h"
#include "nattern/menu.h"
#include "nattern/nattern_error.h"
#include "nattern/number_text.h"
#include "nattern/show_char.h"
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

void EnterSession(Nattern& n) {
    n.con.Clear();
    n.con.Locate(25, 1);
    n.con.Write(kKeyLegend);
    std::string banner = Banner(n.terminal.LinkOpen, n.con.LocalNow());
    n.con.Locate(1, RoundHalfUp((80.0 - static_cast<double>(banner.size())) * 0.5));
    n.con.SetColour(0, 7);
    n.con.WriteLine(banner);
    n.con.SetColour(7, 0);
    if (!n.terminal.LinkOpen) {
        Attempt(n, step::kOpenLine, [&] { n.line.Open(OpenText(n.LineSettings)); });
        n.terminal.LinkOpen = true;
        n.terminal.SendReady = true;
    }
}

// Sends bytes to the line, and echoes them on the screen in half duplex.
void SendStep(Nattern& n, std::string_view bytes) {
    Attempt(n, step::kSendByte, [&] { n.line.Send(bytes); });
    if (n.LineSettings.Duplex == DuplexKind::kHalf) {
        ShowSent(n, bytes);
    }
}

void FinishSend(Nattern& n) {
    Attempt(n, step::kCloseSendFile, [&] { n.TransferFile.Close(); });
    n.terminal.TransferCount = 0;
    n.con.Tone(20000, 3);
    n.con.Tone(10000, 2);
    n.con.Tone(1000, 4);
    n.con.WriteLine("<File '" + n.terminal.SendFileName + "' closed -- transmission completed>");
    ToggleSend(n);
}

// The bytes that may go before the pacing waits for XON: up to and including a carriage
// return in half duplex, a single byte in full duplex; all of them without XON.
size_t PacedLength(const Nattern& n, std::string_view ahead) {
    if (n.LineSettings.XonChar == 0) {
        return ahead.size();
    }
    if (n.LineSettings.Duplex == DuplexKind::kFull) {
        return 1;
    }
    size_t carriageReturn = ahead.find('\r');
    return carriageReturn == std::string_view::npos ? ahead.size() : carriageReturn + 1;
}

// Feeds the send file to the line while pacing allows; true when it did anything. The bytes go
// in runs, each as the byte-after-byte send would have sent them.
bool SendFromFile(Nattern& n) {
    size_t sent = 0;
    while (n.terminal.Sending && sent < kMostBurst) {
        bool atEnd = true;
        Attempt(n, step::kTestSendEnd, [&] { atEnd = n.TransferFile.AtEnd(); });
        if (atEnd) {
            FinishSend(n);
            return true;
        }
        size_t room = std::min(kMostBurst - sent, n.line.Room());
        if (!n.terminal.SendReady || room == 0) {
            return sent > 0;
        }
        std::string_view run;
        if (!Attempt(n, step::kReadSendByte, [&] { run = n.TransferFile.ReadAhead(room); })) {
            return true;
        }
        run = run.substr(0, PacedLength(n, run));
        n.terminal.Source = CharSource::kDisk;
        AddToTransferCount(n.terminal, static_cast<int>(run.size()));
        n.TransferFile.Skip(run.size());
        if (n.LineSettings.XonChar != 0 &&
            (run.back() == '\r' || n.LineSettings.Duplex == DuplexKind::kFull)) {
            n.terminal.SendReady = false;
        }
        SendStep(n, run);
        sent += run.size();
    }
    return true;
}

void ShowReceived(Nattern& n, uint8_t code) {
    if (code == n.LineSettings.XonChar) {
        n.terminal.SendReady = true;
        ShowChar(n, code);
    } else if (code == kXoffChar) {
        n.terminal.SendReady = false;
        ShowChar(n, code);
    } else if (code == 8 || code == 127) {
        ScreenBackspace(n);
    } else {
        ShowChar(n, code);
    }
}

// Takes what waits on the line, captures and shows it; true when there was anything.
bool Receive(Nattern& n) {
    Attempt(n, step::kSendByte, [&] { n.line.Flush(); });
    int waiting = 0;
    if (!Attempt(n, step::kTestWaiting, [&] { waiting = n.line.Waiting(); }) || waiting == 0) {
        return false;
    }
    Attempt(n, step::kCountWaiting, [&] { waiting = n.line.Waiting(); });
    std::string block;
    n.terminal.Source = CharSource::kModem;
    if (!Attempt(n, step::kTakeWaiting, [&] { block = n.line.Take(waiting); })) {
        return true;
    }
    if (n.terminal.Capturing) {
        AddToTransferCount(n.terminal, static_cast<int>(block.size()));
        Attempt(n, step::kWriteCapture, [&] { n.TransferFile.Write(block); });
    }
    for (char c : block) {
        ShowReceived(n, static_cast<uint8_t>(c));
    }
    return true;
}

// A line that went away or came back says so once, after the bytes that came before.
bool ShowLineEvents(Nattern& n) {
    bool shown = false;
    for (serial::LineEvent event; (event = n.line.TakeEvent()) != serial::LineEvent::kNone;) {
        n.con.SetColour(7, 0);
        n.con.WriteLine(event == serial::LineEvent::kLost
                            ? "<Line lost -- waiting for " + n.line.Name() + ">"
                            : "<Line back>");
        shown = true;
    }
    return shown;
}

// One pass of the terminal loop; false when it found nothing to do.
bool Pass(Nattern& n) {
    if (n.LineSettings.DebugMode == DebugKind::kOn) {
        StatusLine(n);
    }
    bool busy = false;
    if (std::optional<console::Key> key = n.con.PollKey()) {
        n.terminal.Source = CharSource::kKbd;
        if (key->IsExtended()) {
            HandleFunctionKey(n, *key);
            return true;
        }
        if (key->code == n.LineSettings.BreakChar) {
            SendBreak(n);
            return true;
        }
        char typed = static_cast<char>(key->code);
        SendStep(n, std::string_view(&typed, 1));
        busy = true;
    }
    if (n.terminal.Sending) {
        busy = SendFromFile(n) || busy;
    }
    busy = Receive(n) || busy;
    return ShowLineEvents(n) || busy;
}

}  // namespace

std::string Banner(bool continues, const console::LocalTime& t) {
    char when[32];
    std::snprintf(when, sizeof when, "%02d:%02d:%02d on %02d-%02d-%04d", t.hour, t.minute, t.second,
                  t.month, t.day, t.year);
    return std::string("---------- COMMUNICATION ") + (continues ? "CONTINUES" : "BEGINS") + " [" +
           when + "]---------";
}

void TerminalSession(Nattern& n) {
    // How often a send that waits for a slow line to drain looks again.
    constexpr console::Millis kDrainLook = 20;
    EnterSession(n);
    for (;;) {
        if (Pass(n)) {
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

void SendBreak(Nattern& n) {
    uint8_t control = n.line.ReadLineControl();
    Attempt(n, step::kSendBreak, [&] { n.line.WriteLineControl(control | serial::kBreakBit); });
    DelayMs(n, 400);
    Attempt(n, step::kSendBreak, [&] { n.line.WriteLineControl(control); });
    n.terminal.Sending = false;
    n.terminal.Capturing = false;
}

void StatusLine(Nattern& n) {
    std::string word = n.terminal.Sending ? "sent" : n.terminal.Capturing ? "captured" : "";
    Attempt(n, word.empty() ? step::kCountWaitingForStatus : step::kCountWaitingForStatusWord,
            [&] { n.terminal.waiting = n.line.Waiting(); });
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
}

}  // namespace nattern
