/*
 * Turns the command line into one run of the Mover and the run's result into an exit status. Help,
 * version and a bad status style end the program before any file is touched. The writer and the
 * progress line are built before the Mover, which keeps using them and so must not outlive them.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "mover/command_line.h"
#include "mover/exit_status.h"
#include "mover/message_writer.h"
#include "mover/move_flow.h"
#include "mover/progress_line.h"
#include "mover/usage.h"

namespace {

// The option wins over the setting; a setting of another value is a mistake worth a word.
std::optional<mover::StatusStyle> StatusStyleOf(const mover::CommandLine& line) {
    if (line.status) {
        return line.status;
    }
    const char* setting = std::getenv("MOVER_STATUS");
    // An empty variable counts as unset.
    if (setting == nullptr || *setting == '\0') {
        return mover::StatusStyle::kClassic;
    }
    return mover::StatusStyleNamed(setting);
}

int RefuseStatusStyle() {
    std::cerr << "mover: the status style is posix or classic (--status=, MOVER_STATUS)\n";
    return mover::posix_status::kBadUsage;
}

}  // namespace

int main(int argc, char** argv) {
    mover::CommandLine line =
        mover::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.wanted) {
        case mover::Action::kShowHelp:
            std::cout << mover::UsageText();
            return 0;
        case mover::Action::kShowVersion:
            std::cout << mover::VersionText();
            return 0;
        case mover::Action::kBadStatusStyle:
            return RefuseStatusStyle();
        case mover::Action::kMove:
            break;
    }
    // Settled before the run, so that a mistaken setting moves nothing, and before line is moved
    // from.
    const std::optional<mover::StatusStyle> style = StatusStyleOf(line);
    if (!style) {
        return RefuseStatusStyle();
    }
    mover::MessageWriter out(STDOUT_FILENO, STDERR_FILENO);
    const std::unique_ptr<mover::ProgressLine> progress =
        mover::ProgressLine::ForTerminal(STDERR_FILENO);
    mover::Mover run(std::move(line), out, progress.get());
    const int classic = run.Run();
    // The classic code alone can say all done although a file was kept because its destination
    // exists, so EveryFileMoved is passed as well.
    return mover::ExitStatus(*style, classic, run.EveryFileMoved());
}
