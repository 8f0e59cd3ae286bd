#include "mover/command_line.h"

namespace mover {

namespace {

bool IsReplaceOption(const std::string& arg) {
    return arg == "/D" || arg == "/d";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    line.CommandTextEmpty = args.empty();
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        line.Wanted = Action::kShowHelp;
        return line;
    }
    if (!args.empty() && args[0] == "--version") {
        line.Wanted = Action::kShowVersion;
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
    line.ParameterCount = parameters.size();
    if (!parameters.empty()) {
        line.SourcePattern = *parameters[0];
    }
    if (parameters.size() > 1 && !parameters[1]->starts_with('-')) {
        line.DestPattern = *parameters[1];
    }
    return line;
}

}  // namespace mover
