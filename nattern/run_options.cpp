#include "nattern/run_options.h"

#include <cstring>

#include "nattern/serial/open_text.h"

namespace nattern {
namespace {

constexpr const char* kUsage =
    "Usage: nattern [COM1:SPEED,PARITY,DATA,STOP]\n"
    "A terminal on the first serial line: full or half duplex, a debug display, the break key,\n"
    "sending a file with XON/XOFF pacing, capturing to a file, printer echo and directory\n"
    "listings. The function keys are shown on the screen; F12 stands in for Ctrl+PrtSc.\n"
    "\n"
    "  COM1:115200,N,8,1  the line's defaults for this run, at any speed the system supports\n"
    "                     (without it: 300 baud, even parity, 7 data bits, 1 stop bit)\n"
    "  --help             this text\n"
    "  --version          the version\n"
    "\n"
    "Settings: COM1 names the serial device (default /dev/ttyS0) or tcp:HOST:PORT for a serial\n"
    "server on the network; LPT1 the printer (a file or device, or |command; default lpt1.txt);\n"
    "DRIVE_X the directory that drive letter X: stands for. The help file NATTERN.DOC is read\n"
    "from the current directory, or from where the program is installed.\n"
    "See nattern(1).\n";

// The run's defaults from an open text such as "COM1:115200,N,8,1".
bool ApplyOpenText(RunDefaults& defaults, const char* text) {
    std::optional<serial::OpenSettings> open = serial::ParseOpenText(text);
    if (!open || !serial::TermiosSpeed(open->baud) || open->dataBits < 5 || open->dataBits > 8 ||
        (open->stopBits != 1 && open->stopBits != 2)) {
        return false;
    }
    LineSettings& s = defaults.settings;
    s.Baud = static_cast<int>(open->baud);
    s.Parity = *ParityOfLetter(open->parity);
    s.DataBits = open->dataBits;
    s.StopBits = open->stopBits;
    if (s.Baud != 300 && s.Baud != 1200) {
        defaults.extraBaud = s.Baud;
    }
    return true;
}

}  // namespace

RunOptions ParseRunOptions(int argc, char** argv) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options.output = kUsage;
            return options;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            options.output = "nattern (asynchronous communications) V1.2\n";
            return options;
        }
        if (i > 1 || !ApplyOpenText(options.defaults, argv[i])) {
            options.output = std::string("nattern: not an open text of the line: '") + argv[i] +
                             "' (for example COM1:9600,N,8,1)\n" + kUsage;
            options.status = 2;
            return options;
        }
    }
    return options;
}

}  // namespace nattern
