#pragma once

#include <string>
#include <vector>

namespace mover {

enum class Action { kMove, kShowHelp, kShowVersion };

struct CommandLine {
    Action Wanted = Action::kMove;
    bool CommandTextEmpty = true;
    std::string SourcePattern;
    // Empty when absent: the current directory, each file under its own name.
    std::string DestPattern;
    bool ReplaceOption = false;
    // Parameters other than "/D"; more than two mean the shell expanded a wildcard.
    std::size_t ParameterCount = 0;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace mover
