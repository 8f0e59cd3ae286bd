#include "console/terminal_device.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/video_adapter.h"

namespace console {
namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t pendingSignal = 0;

void OnEndSignal(int signal) {
    pendingSignal = signal;
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
}

void InstallSignalHandlers() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(s, &action, nullptr);
    }
}

void UseUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// Text-palette colour numbers to curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The escape sequences that set an attribute on the normal screen once curses has let go.
std::string ColourSgr(uint8_t attribute) {
    int fg = attribute & 0x0F;
    return "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]) + ";" +
           std::to_string(40 + kAnsiColour[(attribute >> 4) & 7]) +
           (attribute & 0x80 ? ";5m" : "m");
}

std::string MonochromeSgr(uint8_t attribute) {
    MonochromeLook look = MonochromeLookOf(attribute);
    return std::string("\x1b[0") + (look.bold ? ";1" : "") + (look.underline ? ";4" : "") +
           (look.blink ? ";5" : "") + (look.reverse ? ";7" : "") + "m";
}

Millis WallClockMillis() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalDevice::TerminalDevice() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("this program needs a terminal");
    }
    UseUtf8Locale();
    InstallSignalHandlers();
    // In raw mode the keyboard sends no stop signal; with SIGTSTP ignored before start-up the
    // curses library leaves it alone instead of changing its handler around every refresh.
    signal(SIGTSTP, SIG_IGN);
    if (!newterm(nullptr, stdout, stdin)) {
        throw std::runtime_error("cannot use this terminal (is TERM set?)");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    // Keys are read between refreshes; a refresh need not look for typed-ahead keys itself.
    typeahead(-1);
    if (has_colors()) {
        start_color();
        colour_ = true;
        sixteenColours_ = COLORS >= 16 && COLOR_PAIRS > 128;
    }
    // Until a program has once left the screen and come back, the curses library sends each
    // cursor move of a refresh to the terminal as a write of its own: a screen would go out in
    // dozens of writes and a keystroke's echo in two. Left and taken back at once, before
    // anything is drawn, a refresh is one write.
    endwin();
    refresh();
}

TerminalDevice::~TerminalDevice() {
    endwin();
    RepaintOnNormalScreen();
}

void TerminalDevice::LendTerminal(const std::function<void()>& run) {
    def_prog_mode();
    endwin();
    run();
    reset_prog_mode();
    // The other program drew on the terminal: every cell is drawn again.
    clearok(curscr, TRUE);
    shownValid_ = false;
    Present(last_);
}

bool TerminalDevice::LargeEnough() const {
    return LINES >= TextScreen::kRows && COLS >= TextScreen::kColumns;
}

void TerminalDevice::ShowTooSmall() {
    erase();
    mvaddstr(0, 0, "Please make this window at least 80 columns by 25 rows.");
    refresh();
    shownValid_ = false;
}

int TerminalDevice::PairFor(uint8_t attribute) {
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    if (!sixteenColours_) {
        fg &= 0x07;
    }
    int pair = 1 + fg + bg * 16;
    if (pair >= COLOR_PAIRS) {
        return 0;
    }
    if (!pairReady_[pair]) {
        short cursesFg = static_cast<short>(kCursesColour[fg & 7] + (fg & 8 ? 8 : 0));
        init_pair(static_cast<short>(pair), cursesFg, kCursesColour[bg]);
        pairReady_[pair] = true;
    }
    return pair;
}

void TerminalDevice::DrawCell(int row, int column, uint8_t ch, uint8_t attribute) {
    attr_t attrs = A_NORMAL;
    int pair = 0;
    if (colour_) {
        pair = PairFor(attribute);
        if ((attribute & 0x08) && !sixteenColours_) {
            attrs |= A_BOLD;
        }
        if (attribute & 0x80) {
            attrs |= A_BLINK;
        }
    } else {
        MonochromeLook look = MonochromeLookOf(attribute);
        attrs |= (look.reverse ? A_REVERSE : 0) | (look.bold ? A_BOLD : 0) |
                 (look.underline ? A_UNDERLINE : 0) | (look.blink ? A_BLINK : 0);
    }
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    cchar_t cell;
    setcchar(&cell, text, attrs, static_cast<short>(pair), nullptr);
    mvadd_wch(row - 1, column - 1, &cell);
}

void TerminalDevice::Present(const TextScreen& screen) {
    last_ = screen;
    if (!LargeEnough()) {
        ShowTooSmall();
        return;
    }
    // A keystroke changes a row or two: the others are passed over whole.
    constexpr size_t kRowBytes = TextScreen::kColumns * 2;
    for (int r = 1; r <= TextScreen::kRows; ++r) {
        const uint8_t* now = screen.RowAt(r);
        const uint8_t* was = shown_.RowAt(r);
        if (shownValid_ && std::memcmp(now, was, kRowBytes) == 0) {
            continue;
        }
        for (int c = 1; c <= TextScreen::kColumns; ++c) {
            const uint8_t* cell = now + (c - 1) * 2;
            const uint8_t* before = was + (c - 1) * 2;
            if (!shownValid_ || cell[0] != before[0] || cell[1] != before[1]) {
                DrawCell(r, c, cell[0], cell[1]);
            }
        }
    }
    shown_ = screen;
    shownValid_ = true;
    curs_set(screen.cursorVisible() ? 1 : 0);
    move(screen.row() - 1, screen.column() - 1);
    refresh();
}

void TerminalDevice::DrainInput() {
    std::vector<TerminalInput> inputs;
    for (;;) {
        wint_t value = 0;
        int status = wget_wch(stdscr, &value);
        if (status == ERR) {
            break;
        }
        if (status == KEY_CODE_YES && value == KEY_RESIZE) {
            resized_ = true;
            shownValid_ = false;
            clear();
            continue;
        }
        inputs.push_back({status == KEY_CODE_YES, static_cast<int>(value)});
    }
    // Keys typed while the window is too small to show the screen are not taken.
    if (!LargeEnough()) {
        return;
    }
    for (Key key : DecodeTerminalInputs(inputs)) {
        keys_.push_back(key);
    }
}

void TerminalDevice::ThrowIfSignalled() const {
    if (pendingSignal != 0) {
        throw Interrupted{pendingSignal};
    }
}

bool TerminalDevice::Block(int descriptor, std::optional<Millis> until) {
    pollfd watched{descriptor, POLLIN, 0};
    return BlockOn(descriptor >= 0 ? std::span<pollfd>(&watched, 1) : std::span<pollfd>(), until);
}

bool TerminalDevice::BlockOn(std::span<pollfd> descriptors, std::optional<Millis> until) {
    int timeout = -1;
    if (until) {
        timeout = static_cast<int>(std::clamp<Millis>(*until - Now(), 0, 60 * 60 * 1000));
    }
    std::vector<pollfd> fds = {{STDIN_FILENO, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
    fds.insert(fds.end(), descriptors.begin(), descriptors.end());
    poll(fds.data(), fds.size(), timeout);
    ThrowIfSignalled();
    // A terminal that has gone away is a hang-up, whether or not its signal arrives.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        throw Interrupted{SIGHUP};
    }
    bool ready = false;
    for (size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].revents = fds[i + 2].revents;
        ready = ready || fds[i + 2].revents != 0;
    }
    return ready;
}

bool TerminalDevice::WaitReady(std::span<pollfd> descriptors, std::optional<Millis> until) {
    ThrowIfSignalled();
    for (;;) {
        DrainInput();
        if (!keys_.empty()) {
            return false;
        }
        if (BlockOn(descriptors, until)) {
            return true;
        }
        if (until && Now() >= *until) {
            return false;
        }
    }
}

std::optional<Key> TerminalDevice::WaitKey(std::optional<Millis> until) {
    if (!WaitInput(-1, until)) {
        return std::nullopt;
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

bool TerminalDevice::WaitInput(int descriptor, std::optional<Millis> until) {
    ThrowIfSignalled();
    for (;;) {
        DrainInput();
        if (resized_) {
            resized_ = false;
            Present(last_);
        }
        if (!keys_.empty()) {
            return true;
        }
        if (until && Now() >= *until) {
            return false;
        }
        if (Block(descriptor, until)) {
            return true;
        }
    }
}

void TerminalDevice::DiscardKeys() {
    DrainInput();
    keys_.clear();
}

Millis TerminalDevice::Now() {
    return WallClockMillis();
}

LocalTime TerminalDevice::ToLocal(Millis time) {
    std::time_t seconds = static_cast<std::time_t>(time / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return LocalTimeOf(tm, time);
}

void TerminalDevice::SleepUntil(Millis time) {
    while (Now() < time) {
        pollfd fds[1] = {{signalPipe[0], POLLIN, 0}};
        poll(fds, 1, static_cast<int>(std::min<Millis>(time - Now(), 60 * 60 * 1000)));
        ThrowIfSignalled();
    }
}

void TerminalDevice::Bell() {
    beep();
}

void TerminalDevice::StartTone(int hertz, Millis duration) {
    // Only a Linux virtual console has a speaker to drive; elsewhere tones are silent.
    if (hertz <= 0) {
        return;
    }
    unsigned long argument = (static_cast<unsigned long>(duration) << 16) | (1193180 / hertz);
    ioctl(STDOUT_FILENO, KDMKTONE, argument);
}

uint8_t TerminalDevice::ShiftState() {
    // Off a Linux virtual console the keyboard lights cannot be read, and that does not change.
    char leds = 0;
    if (!keyboardLights_ || ioctl(STDIN_FILENO, KDGKBLED, &leds) != 0) {
        keyboardLights_ = false;
        return 0;
    }
    uint8_t state = 0;
    if (leds & LED_CAP) {
        state |= kCapsLockBit;
    }
    if (leds & LED_NUM) {
        state |= kNumLockBit;
    }
    return state;
}

void TerminalDevice::RepaintOnNormalScreen() const {
    int lastRow = last_.row();
    for (int r = 1; r <= TextScreen::kRows; ++r) {
        if (last_.RowText(r).find_first_not_of(' ') != std::string::npos) {
            lastRow = std::max(lastRow, r);
        }
    }
    std::string out = "\x1b[H\x1b[2J";
    for (int r = 1; r <= lastRow; ++r) {
        int current = -1;
        for (int c = 1; c <= TextScreen::kColumns; ++c) {
            int attr = last_.AttributeAt(r, c);
            if (attr != current) {
                current = attr;
                out += colour_ ? ColourSgr(static_cast<uint8_t>(attr))
                               : MonochromeSgr(static_cast<uint8_t>(attr));
            }
            out += Cp437ToUtf8(std::string(1, static_cast<char>(last_.CharAt(r, c))));
        }
        out += "\x1b[0m\r\n";
    }
    // A cursor left at the start of an empty row below all that is shown stays there, so that the
    // shell's prompt comes where the program left the cursor; otherwise the prompt starts on the
    // row after the last one shown.
    if (last_.column() == 1 && last_.row() == lastRow &&
        last_.RowText(lastRow).find_first_not_of(' ') == std::string::npos) {
        out += "\x1b[A";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace console
