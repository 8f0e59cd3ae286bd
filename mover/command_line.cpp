/*
 * Sorts the arguments in two passes: the first takes out the status options wherever they stand,
 * the second splits the rest into replace options and patterns. Help and version count only as the
 * first argument left.
 */
#include "mover/command_line.h"

namespace mover {

namespace {

constexpr std::string_view kStatusOption = "--status=";

bool IsReplaceOption(const std::string& arg) {
    return arg == "/D" || arg == "/d";
}

}  // namespace

std::optional<StatusStyle> StatusStyleNamed(std::string_view name) {
    if (name == "posix") {
        return StatusStyle::kPosix;
    }
    if (name == "classic") {
        return StatusStyle::kClassic;
    }
    return std::nullopt;
}

CommandLine ParseCommandLine(const std::vector<std::string>& allArgs) {
    CommandLine line;
    std::vector<std::string> args;
    for (const std::string& arg : allArgs) {
        if (!arg.starts_with(kStatusOption)) {
            // The assignment is the test: an unknown style leaves no status and ends parsing at
            // once, even after --help.
            args.push_back(arg);
        } else if (!(line.status = StatusStyleNamed(arg.substr(kStatusOption.size())))) {
            line.wanted = Action::kBadStatusStyle;
            return line;
        }
    }
    // Status options are already gone, so "--status=posix" alone still counts as empty.
    line.commandTextEmpty = args.empty();
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        line.wanted = Action::kShowHelp;
        return line;
    }
    if (!args.empty() && args[0] == "--version") {
        line.wanted = Action::kShowVersion;
        return line;
    }
    std::vector<const std::string*> parameters;
    for (const std::string& arg : args) {
        if (IsReplaceOption(arg)) {
            line.ReplaceOption = true;
        } else {
            parameters.push_back(&arg);
        }
    }
    line.parameterCount = parameters.size();
    if (!parameters.empty()) {
        line.SourcePattern = *parameters[0];
    }
    // A second parameter such as "-x" is counted above but leaves the destination empty.
    if (parameters.size() > 1 && !parameters[1]->starts_with('-')) {
        line.DestPattern = *parameters[1];
    }
    return line;
}

}  // namespace mover
