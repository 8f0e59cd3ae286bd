/*
 * Checks the start-up options and the serial line's name, then has Run build the line, console and
 * printer and start the program on them. Run hands back an exit status and, through its second
 * parameter, a diagnostic; main writes that to standard error only once Run's locals, the terminal
 * device among them, are gone. Options that produce output end the program before Run opens a line
 * or device.
 */
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include "console/terminal_device.h"
#include "nattern/nattern_run.h"
#include "nattern/run_options.h"
#include "nattern/serial/configured_line.h"
#include "nattern/serial/device_line.h"

namespace {

// Beside the program in the build tree, or in the share directory of an installed copy.
std::string InstalledHelpDirectory() {
    std::error_code error;
    // The link names the running binary, so the search does not depend on the current directory:
    // for /usr/bin/x the candidates are /usr/bin and the named directory under /usr/share.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "";
    }
    std::filesystem::path beside = program.parent_path();
    for (const std::filesystem::path& directory :
         {beside, beside.parent_path() / "share" / NATTERN_SHARE_NAME}) {
        if (std::filesystem::exists(directory / "NATTERN.DOC", error)) {
            return directory.string();
        }
    }
    return "";
}

int Run(const nattern::RunOptions& options, std::string& diagnostic) {
    std::unique_ptr<nattern::serial::SerialLine> line =
        nattern::serial::OpenConfiguredLine(options.line);
    console::TerminalDevice device;
    console::Console console(device);
    console::Printer printer(console::OpenConfiguredPrinter());
    nattern::Nattern n(console, printer, *line, options.defaults);
    n.helpDirectory = InstalledHelpDirectory();
    n.zmodemAutoReceive = options.zmodemAutoReceive;
    // The handler needs n alive to close its files, so n is built outside the try block.
    try {
        int status = nattern::RunNattern(n);
        diagnostic = n.diagnostic;
        return status;
    } catch (const console::Interrupted& interrupted) {
        // A capture keeps what came in, with its closing byte.
        nattern::CloseAllFilesQuietly(n);
        // 128 plus the signal's number, as shells report it: 15 gives 143.
        return 128 + interrupted.signal;
    }
}

}  // namespace

int main(int argc, char** argv) {
    nattern::RunOptions options = nattern::ParseRunOptions(argc, argv);
    if (!options.output.empty()) {
        (options.status == 0 ? std::cout : std::cerr) << options.output;
        return options.status;
    }
    std::string lineName = nattern::serial::ConfiguredLineName();
    if (nattern::serial::IsControllingTerminal(lineName)) {
        std::cerr << "nattern: COM1=" << lineName
                  << " is the terminal that nattern runs in; name a serial line (for example "
                     "COM1=/dev/ttyUSB0)\n";
        return 2;
    }
    // A network line that closes must show as a line error, not end the program.
    signal(SIGPIPE, SIG_IGN);
    std::string diagnostic;
    // Stays 1 when Run throws, since the assignment below is then not made.
    int status = 1;
    try {
        status = Run(options, diagnostic);
    } catch (const std::exception& e) {
        diagnostic = e.what();
    }
    if (!diagnostic.empty()) {
        std::cerr << "nattern: " << diagnostic << "\n";
    }
    return status;
}
