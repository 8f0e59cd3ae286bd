/*
 * Turns the command line and NATTERN_TERMINAL into a RunOptions, which holds either the defaults
 * for a run or a text to print with a status. ParseRunOptions walks the arguments once from left
 * to right and stops at the first help, version or refusal. An open text changes the defaults as
 * it is met, while a terminal type is only remembered and applied after the loop. Helpers say why
 * an argument failed, and Refused turns that into the final result.
 */
#include "nattern/run_options.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "nattern/serial/open_text.h"

namespace nattern {
namespace {

// Printed alone with status 0 for --help, and after the reason in a refusal. The defaults it names
// are set elsewhere, /dev/ttyS0 in ConfiguredLineName for one, so a change there needs a change
// here.
constexpr const char* kUsage =
    "Usage: nattern [OPTION]... [COM1:SPEED,PARITY,DATA,STOP]\n"
    "A terminal on the first serial line: full or half duplex, a debug display, the\n"
    "break key, sending a file with XON/XOFF pacing, capturing to a file, printer\n"
    "echo and directory listings. The function keys are shown on the screen; F12\n"
    "stands in for Ctrl+PrtSc. Beside them: F4 a file transfer with lrzsz (ZMODEM,\n"
    "YMODEM or XMODEM, either way), F7 switches DTR and F11 RTS. A line is this\n"
    "program's alone while it is open (another program holding it is 'in use'), and\n"
    "gets its settings back when it closes.\n"
    "\n"
    "  COM1:115200,N,8,1  the line's defaults for this run, at any speed the device\n"
    "                     takes (without it: 300 baud, even parity, 7 data bits,\n"
    "                     1 stop bit)\n"
    "  --terminal TYPE    tty (the default: a plain terminal), vt220 (a VT220 with\n"
    "                     UTF-8 text, for today's systems) or ansi (the PC's ANSI\n"
    "                     screen with its own character set, for bulletin-board\n"
    "                     services); in vt220 and ansi Esc goes to the remote and F8\n"
    "                     sends the break; the remote sees 80 columns and 24 rows;\n"
    "                     F3 reviews what scrolled away\n"
    "  --flow rtscts      hardware flow control on the line (--flow none: without,\n"
    "                     the default)\n"
    "  --no-reconnect     a line that goes away is reported once, not waited for\n"
    "  --no-zmodem-auto   a ZMODEM sender on the remote does not start a receive by\n"
    "                     itself\n"
    "  --help             this text\n"
    "  --version          the version\n"
    "\n"
    "Settings: COM1 names the serial device (default /dev/ttyS0), tcp:HOST:PORT for\n"
    "a serial server on the network that passes raw bytes, or rfc2217:HOST:PORT for\n"
    "one that takes the line's settings (RFC 2217); LPT1 the printer (a file or\n"
    "device, or |command; default lpt1.txt); DRIVE_X the directory that drive letter\n"
    "X: stands for; NATTERN_TERMINAL the terminal type when --terminal is not given.\n"
    "The help file NATTERN.DOC is read from the current directory, or from where the\n"
    "program is installed. See nattern(1).\n";

// The run's defaults from an open text such as "COM1:115200,N,8,1"; why not, when it is none.
std::optional<std::string> ApplyOpenText(RunDefaults& defaults, const char* text) {
    // Two checks come before anything is stored: whether the text can be read at all, then whether
    // its values are accepted. A refused text therefore leaves the defaults as they were.
    std::optional<serial::OpenSettings> open = serial::ParseOpenText(text);
    if (!open) {
        return std::string("not an open text of the line: '") + text +
               "' (for example COM1:9600,N,8,1)";
    }
    if (std::optional<std::string> refused = serial::RefusedSetting(*open)) {
        return std::string("'") + text + "': " + *refused;
    }
    LineSettings& s = defaults.settings;
    s.Baud = static_cast<int>(open->baud);
    // The result is used without a test, so a parity letter that passes both checks above must be
    // one that ParityOfLetter knows.
    s.Parity = *ParityOfLetter(open->parity);
    s.DataBits = open->dataBits;
    s.StopBits = open->stopBits;
    // 300 and 1200 leave extraBaud alone; any other speed is recorded there as well, so
    // COM1:115200,N,8,1 sets both Baud and extraBaud to 115200.
    if (s.Baud != 300 && s.Baud != 1200) {
        defaults.extraBaud = s.Baud;
    }
    return std::nullopt;
}

// A terminal type chosen by name; the emulated types work with the remote echoing.
bool ApplyTerminal(RunDefaults& defaults, std::string_view name) {
    std::optional<TerminalType> type = TerminalTypeOf(name);
    if (!type) {
        return false;
    }
    defaults.terminal = *type;
    // For tty the duplex setting is left as it stands.
    if (*type != TerminalType::kTty) {
        defaults.settings.Duplex = DuplexKind::kFull;
    }
    return true;
}

// Starts from a fresh RunOptions, so settings gathered from earlier arguments are dropped. Status
// 2 tells a refusal from the help and version texts, which keep 0.
RunOptions Refused(const std::string& why) {
    RunOptions options;
    options.output = "nattern: " + why + "\n" + kUsage;
    options.status = 2;
    return options;
}

}  // namespace

RunOptions ParseRunOptions(int argc, char** argv) {
    RunOptions options;
    const char* setting = std::getenv("NATTERN_TERMINAL");
    // The variable is read first so that --terminal can replace it; unset and empty count the
    // same.
    std::string_view terminal = setting ? setting : "";
    bool openTextGiven = false;
    // Order matters: a bad --flow word before --help is refused, but an unknown terminal type
    // before --help still gives the help, since the type is checked only after the loop.
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.output = kUsage;
            return options;
        }
        if (argument == "--version") {
            options.output = "nattern (asynchronous communications) V1.2\n";
            return options;
        }
        // The prefix is 11 characters long, so --terminal=ansi leaves ansi. A shorter argument is
        // no problem, as substr cuts the count to what is there.
        if (argument == "--terminal" || argument.substr(0, 11) == "--terminal=") {
            if (argument == "--terminal") {
                // The increment takes the next argument as the value, whatever it looks like, and
                // the loop then goes on after it.
                if (++i == argc) {
                    return Refused("--terminal needs a type: tty, vt220 or ansi");
                }
                terminal = argv[i];
            } else {
                terminal = argument.substr(11);
            }
        } else if (argument == "--no-reconnect") {
            options.line.reconnect = false;
        } else if (argument == "--no-zmodem-auto") {
            options.zmodemAutoReceive = false;
        } else if (argument == "--flow" || argument.substr(0, 7) == "--flow=") {
            // The size test is needed because substr(7) on the six characters of --flow would
            // throw. A bare --flow= gives an empty word, which is refused below.
            std::string_view word = argument.size() > 6 ? argument.substr(7) : "";
            if (argument == "--flow") {
                if (++i == argc) {
                    return Refused("--flow needs a word: rtscts or none");
                }
                word = argv[i];
            }
            if (word != "rtscts" && word != "none") {
                return Refused("--flow takes rtscts or none, not '" + std::string(word) + "'");
            }
            options.line.hardwareFlow = word == "rtscts";
        } else if (openTextGiven) {
            // Whatever matched no option lands here or in the next branch, so a misspelt option is
            // refused as a second open text or as an unreadable one.
            return Refused("one open text only: '" + std::string(argument) + "'");
        } else if (std::optional<std::string> why = ApplyOpenText(options.defaults, argv[i])) {
            return Refused(*why);
        } else {
            openTextGiven = true;
        }
    }
    // Only the last type given counts. An empty name, as from --terminal=, skips this and leaves
    // the default type.
    if (!terminal.empty() && !ApplyTerminal(options.defaults, terminal)) {
        return Refused("not a terminal type: '" + std::string(terminal) + "' (tty, vt220 or ansi)");
    }
    return options;
}

}  // namespace nattern
