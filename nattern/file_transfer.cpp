#include "nattern/file_transfer.h"

#include <stdio.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "nattern/directory_listing.h"
#include "nattern/error_report.h"
#include "nattern/file_names.h"
#include "nattern/helper_program.h"
#include "nattern/menu.h"
#include "nattern/read_line.h"
#include "nattern/terminal_session.h"
#include "nattern/zmodem_start.h"

namespace nattern {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kCtrlX = 24;
// Five Ctrl+X in a row stop a transfer, as they do on the other side.
constexpr int kCtrlXToStop = 5;
// A false start (a header in plain text) ends when the remote has sent no header of its own
// within this time; a real sender answers the receiver's first header at once.
constexpr auto kFalseStartWait = std::chrono::seconds(4);
// What the line brought during an automatic receive is kept this far, to be shown after a
// false start.
constexpr size_t kMostKeptForFalseStart = 65536;
// After a stop, what the sender still sends is dropped until the line is this long quiet, and
// for no longer than the most.
constexpr auto kQuiet = std::chrono::milliseconds(500);
constexpr auto kMostDrain = std::chrono::seconds(5);
// How much of the line is taken in one look, and held for a helper that is slow to read.
constexpr int kMostBuffersAtOnce = 64;
constexpr size_t kMostAhead = 1 << 20;
// The cancel of the protocols: eight CAN, then as many backspaces to rub them out.
constexpr std::string_view kCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b";

struct Transfer {
    std::vector<std::string> words;
    std::string title;  // "ZMODEM receive"
    std::string directory;
    std::string first;  // bytes that arrived before the helper started
    bool automatic = false;
};

struct Outcome {
    bool started = true;
    bool stopped = false;  // by the user, or as a false start
    bool falseStart = false;
    int status = 0;
    std::vector<std::string> names;
    long long bytes = 0;
    std::string fromLine;  // kept for a false start
    // Why the transfer could not go on, and the step that met it: reported once it has ended.
    std::optional<Failure> failure;
    int failedStep = 0;
};

// Names that the programs report with "Receiving: NAME" or "Sending: NAME".
void TakeNames(std::string& errors, std::vector<std::string>& names) {
    for (size_t end; (end = errors.find_first_of("\r\n")) != std::string::npos;) {
        std::string line = errors.substr(0, end);
        errors.erase(0, end + 1);
        for (std::string_view word : {"Receiving: ", "Sending: "}) {
            if (line.compare(0, word.size(), word) == 0) {
                names.push_back(line.substr(word.size()));
            }
        }
    }
}

void ShowProgress(Nattern& n, const Transfer& t, const Outcome& o, Clock::time_point since) {
    double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    long long rate =
        seconds > 0.2 ? static_cast<long long>(static_cast<double>(o.bytes) / seconds) : 0;
    std::string name = o.names.empty() ? "" : o.names.back();
    char text[160];
    std::snprintf(text, sizeof text, " %s %-20.20s %10lld bytes %8lld bytes/s  [Esc] stops",
                  t.title.c_str(), name.c_str(), o.bytes, rate);
    std::string line = text;
    line.resize(79, ' ');
    int row = n.con.Row();
    int column = n.con.Column();
    n.con.SetColour(0, 7);
    n.con.Locate(25, 1);
    n.con.Write(line);
    n.con.SetColour(7, 0);
    n.con.Locate(row, column);
    n.con.Present();
}

// Tells the sender to stop, and drops what it had already sent until the line is quiet, so
// that the rest of a cut transfer does not pour onto the screen.
void Cancel(Nattern& n) {
    try {
        n.line.Send(kCancel);
        n.line.Flush();
    } catch (const Failure&) {
    }
    auto end = Clock::now() + kMostDrain;
    auto quietFrom = Clock::now();
    while (Clock::now() < end && Clock::now() - quietFrom < kQuiet) {
        try {
            if (n.line.Waiting() > 0) {
                n.line.Take(serial::kReceiveBufferSize);
                quietFrom = Clock::now();
                continue;
            }
        } catch (const Failure&) {
        }
        n.con.WaitForInput(n.line.WaitDescriptor(), n.con.Now() + 50);
    }
}

// The descriptors that a transfer's wait watches, each for what it now waits for.
class Watch {
  public:
    static constexpr uint32_t kReadable = EPOLLIN;
    static constexpr uint32_t kWritable = EPOLLOUT;

    Watch() : waiter_(epoll_create1(EPOLL_CLOEXEC)) {}
    ~Watch() {
        if (waiter_ >= 0) {
            close(waiter_);
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    int descriptor() const { return waiter_; }
    // Watches fd for the events from now on; -1 stands for no descriptor.
    void Set(int fd, uint32_t events) {
        if (fd < 0) {
            return;
        }
        auto known = events_.find(fd);
        if (known != events_.end() && known->second == events) {
            return;
        }
        epoll_event event{};
        event.events = events;
        event.data.fd = fd;
        epoll_ctl(waiter_, known == events_.end() ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &event);
        events_[fd] = events;
    }
    void Forget(int fd) {
        if (events_.erase(fd) > 0) {
            epoll_ctl(waiter_, EPOLL_CTL_DEL, fd, nullptr);
        }
    }

  private:
    int waiter_;
    std::map<int, uint32_t> events_;
};

// Moves bytes between the line and the helper program until it ends; what the transfer did.
Outcome Relay(Nattern& n, const Transfer& t) {
    Outcome o;
    Watch watch;
    if (watch.descriptor() < 0) {
        o.failure = Failure{ErrorCodeOf(errno), std::strerror(errno)};
        o.failedStep = step::kRunTransfer;
        return o;
    }
    HelperProgram helper(t.words, t.directory);
    if (helper.input() < 0) {
        o.started = false;
        return o;
    }
    watch.Set(helper.output(), Watch::kReadable);
    watch.Set(helper.errors(), Watch::kReadable);
    watch.Set(helper.ended(), Watch::kReadable);
    int lineFd = -1;
    std::string toHelper = t.first;
    if (t.automatic) {
        o.fromLine = t.first.substr(std::min(t.first.size(), ZmodemStart::kHeader.size()));
    }
    std::string errors;
    auto start = Clock::now();
    auto lastShown = start - std::chrono::seconds(1);
    int ctrlX = 0;
    // The remote answered as a sender does: no false start.
    bool sender = false;
    bool outputOpen = true;
    bool errorsOpen = true;
    for (;;) {
        while (std::optional<console::Key> key = n.con.PollKey()) {
            ctrlX = key->code == kCtrlX ? ctrlX + 1 : 0;
            if (key->code == console::kEsc || ctrlX >= kCtrlXToStop) {
                o.stopped = true;
            }
        }
        bool falseStart = t.automatic && !sender && Clock::now() - start > kFalseStartWait;
        if (o.stopped || falseStart) {
            o.stopped = true;
            o.falseStart = falseStart;
            helper.Stop();
            // A sender is told to stop; text that only looked like a start needs no answer.
            if (!falseStart) {
                Cancel(n);
            }
            break;
        }
        // From the line to the helper.
        // All that waits, a buffer at a time, before the next wait: a fast line fills the
        // buffer many times between two looks.
        for (int buffers = 0; buffers < kMostBuffersAtOnce && toHelper.size() < kMostAhead;
             ++buffers) {
            try {
                if (n.line.Waiting() == 0) {
                    break;
                }
                std::string bytes = n.line.Take(serial::kReceiveBufferSize);
                o.bytes += static_cast<long long>(bytes.size());
                if (t.automatic && !sender) {
                    // Every header of the protocol begins with ZPAD and ZDLE.
                    std::string look =
                        (o.fromLine.empty() ? "" : o.fromLine.substr(o.fromLine.size() - 1)) +
                        bytes;
                    sender = look.find("*\x18") != std::string::npos;
                    if (o.fromLine.size() < kMostKeptForFalseStart) {
                        o.fromLine += bytes;
                    }
                }
                toHelper += bytes;
            } catch (const Failure&) {
                // An overrun or a line error: the protocol finds the damage and sends again.
            }
        }
        if (!toHelper.empty()) {
            ssize_t written = write(helper.input(), toHelper.data(), toHelper.size());
            if (written > 0) {
                toHelper.erase(0, static_cast<size_t>(written));
            } else if (written < 0 && errno == EPIPE) {
                toHelper.clear();  // the helper reads no more
            }
        }
        // From the helper to the line, as much as the line takes now.
        size_t room = n.line.Room();
        if (outputOpen && room > 0) {
            std::string bytes(std::min<size_t>(room, 65536), '\0');
            ssize_t got = read(helper.output(), bytes.data(), bytes.size());
            if (got > 0) {
                bytes.resize(static_cast<size_t>(got));
                o.bytes += got;
                try {
                    n.line.Send(bytes);
                    n.line.Flush();
                } catch (const Failure& failure) {
                    // The line takes nothing (a device time-out) or has gone: the protocol
                    // cannot go on either.
                    o.failure = failure;
                    o.failedStep = step::kSendByte;
                    helper.Stop();
                    break;
                }
            } else if (got == 0) {
                outputOpen = false;
                watch.Forget(helper.output());
            }
        }
        char text[4096];
        ssize_t got;
        while ((got = read(helper.errors(), text, sizeof text)) > 0) {
            errors.append(text, static_cast<size_t>(got));
        }
        if (got == 0 && errorsOpen) {
            errorsOpen = false;
            watch.Forget(helper.errors());
        }
        TakeNames(errors, o.names);
        if (Clock::now() - lastShown > std::chrono::milliseconds(200)) {
            ShowProgress(n, t, o, start);
            lastShown = Clock::now();
        }
        if (!helper.Running()) {
            if (!outputOpen) {
                break;
            }
            watch.Forget(helper.ended());
        }
        // The wait ends with bytes from the line (while there is room to hold them), with room
        // in a helper that was slow to read, and with the helper's output, errors or end.
        if (int now = n.line.WaitDescriptor(); now != lineFd) {
            watch.Forget(lineFd);
            lineFd = now;
        }
        if (toHelper.size() < kMostAhead) {
            watch.Set(lineFd, Watch::kReadable);
        } else {
            watch.Forget(lineFd);
        }
        if (toHelper.empty()) {
            watch.Forget(helper.input());
        } else {
            watch.Set(helper.input(), Watch::kWritable);
        }
        // Nothing tells when a line without room has drained enough, nor, where the system
        // cannot tell of the helper's end, when it ends: those are looked at again soon.
        bool soon = room == 0 || (!outputOpen && helper.ended() < 0);
        n.con.WaitForInput(watch.descriptor(), n.con.Now() + (soon ? 10 : 200));
    }
    helper.Running();
    o.status = helper.status();
    return o;
}

std::string Received(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// What rz made in its own directory goes beside the user's files, none replaced.
void MoveReceived(const std::string& from, std::vector<std::string>& names) {
    names.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        std::string name = entry.path().filename().string();
        std::string target = name;
        for (int i = 1; std::filesystem::exists(target, error) && i < 1000; ++i) {
            target = name + "." + std::to_string(i);
        }
        if (!std::filesystem::exists(target, error)) {
            std::filesystem::rename(entry.path(), target, error);
            names.push_back(target);
        }
    }
}

Flow EndTransfer(Nattern& n, const Transfer& t, Outcome o, bool receiving) {
    int row = n.con.Row();
    int column = n.con.Column();
    n.con.SetColour(0, 7);
    n.con.Locate(25, 1);
    n.con.Write(kKeyLegend);
    n.con.Locate(row, column);
    n.con.SetColour(7, 0);
    std::string done = receiving ? "arrived" : "sent";
    if (o.failure) {
        n.con.WriteLine("<" + t.title + " failed>");
        return GeneralErrorReport(n, o.failure->code, o.failedStep);
    }
    if (!o.started || o.status == 127) {
        n.con.WriteLine("<File transfers need " + t.words[0] +
                        " of the package lrzsz: apt-get install lrzsz>");
    } else if (o.falseStart) {
        // No transfer after all: what came is the remote's text.
        return TakeInReceived(n, o.fromLine);
    } else if (o.stopped) {
        n.con.WriteLine("<" + t.title + " stopped>");
    } else if (o.status != 0) {
        n.con.WriteLine("<" + t.title + " failed" +
                        (o.names.empty() ? "" : " after " + Received(o.names)) + ">");
    } else {
        n.con.WriteLine("<" + t.title + ": " + (o.names.empty() ? "nothing" : Received(o.names)) +
                        " " + done + ">");
    }
    return Flow::GoOn();
}

// The helper's own directory for a receive: nothing is under a final name before it is whole.
Flow RunReceive(Nattern& n, Transfer t) {
    std::string pattern = ".nattern-receive-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        n.con.WriteLine("<No room for a transfer here: " + std::string(std::strerror(errno)) + ">");
        return Flow::GoOn();
    }
    t.directory = pattern;
    Outcome o = Relay(n, t);
    if (o.status == 0 && !o.stopped) {
        MoveReceived(pattern, o.names);
    }
    std::error_code error;
    std::filesystem::remove_all(pattern, error);
    return EndTransfer(n, t, o, true);
}

Flow RunSend(Nattern& n, Transfer t) {
    t.directory = ".";
    return EndTransfer(n, t, Relay(n, t), false);
}

std::string Capital(const std::string& text) {
    return text.empty() ? "" : std::string(1, static_cast<char>(std::toupper(text[0])));
}

}  // namespace

Flow ReceiveByZmodem(Nattern& n, std::string_view first) {
    Transfer t;
    t.words = {"rz", "-E"};
    t.title = "ZMODEM receive";
    t.first = std::string(first);
    t.automatic = true;
    return RunReceive(n, t);
}

Flow FileTransferKey(Nattern& n) {
    if (!n.terminal.LinkOpen) {
        n.con.WriteLine("<File transfer ignored -- no communication link>");
        return Flow::GoOn();
    }
    n.con.Write("< Send or Receive (S/R)? -->");
    LineEntry direction = ReadLine(n);
    if (!direction.flow.GoesOn()) {
        return direction.flow;
    }
    n.con.Write("< Protocol (Z, Y or X)? -->");
    LineEntry protocol = ReadLine(n);
    if (!protocol.flow.GoesOn()) {
        return protocol.flow;
    }
    std::string way = Capital(direction.text);
    std::string kind = Capital(protocol.text);
    if ((way != "S" && way != "R") || (kind != "Z" && kind != "Y" && kind != "X")) {
        n.con.WriteLine("<File transfer ignored -- S or R, then Z, Y or X>");
        return Flow::GoOn();
    }
    std::string name = kind == "Z" ? "ZMODEM" : kind == "Y" ? "YMODEM" : "XMODEM";
    Transfer t;
    if (way == "R" && kind != "X") {
        t.words = {kind == "Z" ? "rz" : "rb", "-E"};
        t.title = name + " receive";
        return RunReceive(n, t);
    }
    n.con.Write("[dev:]Filename[.ext]? -->");
    LineEntry file = ReadLine(n);
    if (!file.flow.GoesOn()) {
        return file.flow;
    }
    if (way == "R") {
        // XMODEM carries no name: the file is named here.
        t.words = {"rx", PathOfName(file.text, false)};
        t.title = name + " receive";
        t.directory = ".";
        return EndTransfer(n, t, Relay(n, t), true);
    }
    t.words = {kind == "Z" ? "sz" : kind == "Y" ? "sb" : "sx"};
    t.title = name + " send";
    std::vector<std::string> names;
    if (kind == "X") {
        names.push_back(PathOfName(file.text, true));
    } else {
        try {
            std::string path = PathOfName(file.text, false);
            size_t slash = path.find_last_of('/');
            std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
            for (const std::string& found : FindMatchingFiles(file.text)) {
                names.push_back(directory + found);
            }
        } catch (const Failure&) {
            n.con.WriteLine("<No file matches " + file.text + ">");
            return Flow::GoOn();
        }
    }
    t.words.insert(t.words.end(), names.begin(), names.end());
    return RunSend(n, t);
}

}  // namespace nattern
