#pragma once

#include <optional>
#include <string>

namespace mover {

// One file's move: the paths of this system that the calls use, and the names as the run
// writes them ("/" between directories, a drive letter as typed).
struct FileMove {
    std::string source;
    std::optional<std::string> dest;  // none when its drive letter names no mapped drive
    std::string sourceName;
    std::string destName;
};

}  // namespace mover
