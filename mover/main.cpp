#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "mover/command_line.h"
#include "mover/message_writer.h"
#include "mover/move_flow.h"
#include "mover/usage.h"

int main(int argc, char** argv) {
    mover::CommandLine line =
        mover::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.Wanted) {
        case mover::Action::kShowHelp:
            std::cout << mover::UsageText();
            return 0;
        case mover::Action::kShowVersion:
            std::cout << mover::VersionText();
            return 0;
        case mover::Action::kMove:
            break;
    }
    mover::MessageWriter out(STDOUT_FILENO, STDERR_FILENO);
    return mover::Mover(std::move(line), out).Run();
}
