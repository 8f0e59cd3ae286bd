#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mover {

// Find-first/find-next over the directory of a pattern. Only normal files are found: regular
// files and links, not directories, devices, pipes or sockets. A wildcard finds no name that
// begins with "." unless the pattern does too; a name typed whole is found. The names are taken
// when the search starts and come in byte order, so that files renamed during the run are not found
// again.
class DirectorySearch {
  public:
    // The found names are bare names, without the directory.
    std::optional<std::string> FindFirst(std::string_view pattern);
    std::optional<std::string> FindNext();

  private:
    std::vector<std::string> names_;
    std::size_t next_ = 0;
};

}  // namespace mover
