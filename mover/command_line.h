#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mover {

enum class Action { kMove, kShowHelp, kShowVersion, kBadStatusStyle };

// Which exit statuses the run ends with: the classic ones that batch files test, or 0, 1 and 2
// as scripts of this system expect.
enum class StatusStyle { kClassic, kPosix };

// "posix" or "classic", the value of --status= and of MOVER_STATUS; none for anything else.
std::optional<StatusStyle> StatusStyleNamed(std::string_view name);

struct CommandLine {
    Action wanted = Action::kMove;
    bool commandTextEmpty = true;
    std::string SourcePattern;
    // Empty when absent: the current directory, each file under its own name.
    std::string DestPattern;
    bool ReplaceOption = false;
    // Parameters other than "/D"; more than two mean the shell expanded a wildcard.
    std::size_t parameterCount = 0;
    // As --status= asks, wherever it stands; none when it is not given.
    std::optional<StatusStyle> status;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace mover
