/*
 * Shows how far a long copy has come on one terminal line and wipes that line afterwards. Begin
 * stores the name, size and start time of a copy, CopiedUpTo redraws the line when enough time has
 * passed, and End erases it if it was drawn. The shown_ flag links the three: it decides whether
 * the line is registered for clearing on a signal and whether there is anything to erase.
 * ProgressText builds the text from its arguments alone, without touching the terminal or the
 * clock.
 */
#include "mover/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "mover/signal_cleanup.h"

namespace mover {

namespace {

using std::chrono::steady_clock;

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);
constexpr std::size_t kDefaultWidth = 80;
constexpr const char* kClear = "\r\033[K";

// The unit is picked before rounding, so 1536 gives "1.5 KiB" but 1048575 gives "1024.0 KiB".
// Counts beyond the last unit stay in TiB.
std::string Bytes(double count) {
    static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    while (count >= 1024 && unit + 1 < std::size(kUnits)) {
        count /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", count, kUnits[unit]);
    return text;
}

// Rounds to the nearest second before splitting: 59.6 gives "1:00" and 3725 gives "1:02:05".
std::string Duration(double seconds) {
    const auto whole = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

void WriteAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // a progress line that cannot be shown is not worth a failed move
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::string ProgressText(const std::string& name, std::uint64_t done, std::uint64_t size,
                         steady_clock::duration elapsed, std::size_t width) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const unsigned percent = size == 0 ? 100 : static_cast<unsigned>(done * 100 / size);
    std::string left = "--:--";
    // The subtraction is unsigned, so a copy that has passed the stated size keeps the dashes
    // instead of a huge time.
    if (rate > 0 && done <= size) {
        left = Duration(static_cast<double>(size - done) / rate);
    }
    char figures[128];
    std::snprintf(figures, sizeof figures, "  %s of %s  %u%%  %s/s  %s left", Bytes(done).c_str(),
                  Bytes(size).c_str(), percent, Bytes(rate).c_str(), left.c_str());
    const std::string tail = figures;
    // The last column stays free, so that a full line never wraps on the terminal.
    const std::size_t room = width > tail.size() + 1 ? width - tail.size() - 1 : 0;
    if (name.size() <= room) {
        return name + tail;
    }
    // No room for even one byte of the name after the dots: the figures stand alone, without their
    // two leading spaces.
    if (room <= 3) {
        return tail.substr(2);
    }
    // With room for 29 bytes and a name of 40, from is 14: three dots and the last 26 bytes fill
    // the room.
    std::size_t from = name.size() - (room - 3);
    // A UTF-8 character's continuation bytes stay with the byte that starts it.
    while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) {
        ++from;
    }
    return "..." + name.substr(from) + tail;
}

std::unique_ptr<ProgressLine> ProgressLine::ForTerminal(int fd) {
    if (isatty(fd) != 1) {
        return nullptr;
    }
    winsize size{};
    const std::size_t width =
        ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : kDefaultWidth;
    return std::make_unique<ProgressLine>(fd, steady_clock::now, width);
}

ProgressLine::ProgressLine(int fd, Clock clock, std::size_t width)
    : fd_(fd), clock_(std::move(clock)), width_(width) {}

void ProgressLine::Begin(std::string name, std::uint64_t size) {
    name_ = std::move(name);
    size_ = size;
    started_ = clock_();
    shown_ = false;
}

void ProgressLine::CopiedUpTo(std::uint64_t position) {
    const steady_clock::time_point now = clock_();
    // drawn_ counts only while shown_ is set, so a time left from an earlier copy cannot delay the
    // first drawing.
    if (now - started_ <= kQuietTime || (shown_ && now - drawn_ < kRedrawTime)) {
        return;
    }
    // Registered before the first write, so that a signal during the drawing already finds a line
    // to clear.
    if (!shown_) {
        ClearLineOnSignal(fd_);
    }
    WriteAll(fd_, "\r" + ProgressText(name_, position, size_, now - started_, width_) + "\033[K");
    drawn_ = now;
    shown_ = true;
}

void ProgressLine::End() {
    if (shown_) {
        ClearLineOnSignal(-1);
        WriteAll(fd_, kClear);
        shown_ = false;
    }
}

}  // namespace mover
