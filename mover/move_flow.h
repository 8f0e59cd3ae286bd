#pragma once

#include <optional>
#include <string>

#include "command_line.h"
#include "directory_search.h"
#include "dos_error.h"
#include "drive_map.h"
#include "message_writer.h"

namespace mover {

// One run: the start, the first file, then the next files until none is left or an error ends
// the run. Files already moved stay moved when a later one ends it.
class Mover {
  public:
    Mover(CommandLine line, const DriveMap& drives, MessageWriter& out);
    // The exit status.
    int Run();

  private:
    // Each step gives the exit status when the run ends there, none when it goes on.
    using RunEnd = std::optional<int>;

    std::optional<std::string> FindFirstSource();
    bool IsDirectoryName(const std::string& name) const;
    RunEnd FirstFile(const std::string& found);
    RunEnd AfterFirstRename(DosError error, const std::string& source,
                            const std::optional<std::string>& dest);
    RunEnd NextFile(const std::string& found);
    RunEnd ReplaceAndRetry(const std::string& source, const std::optional<std::string>& dest);
    RunEnd MoveAcrossDrives(const std::string& source, const std::optional<std::string>& dest);
    bool ReplaceDestination(const std::string& source, const std::string& dest) const;
    DosError Rename(const std::string& source, const std::optional<std::string>& dest) const;
    std::string SourcePath(const std::string& found) const;
    RunEnd End(std::string_view text, int status);

    CommandLine line_;
    const DriveMap& drives_;
    MessageWriter& out_;
    DirectorySearch search_;
    std::string source_directory_;
    // A destination directory is entered once: "\*.*" appended again would give the same name.
    // An absent destination is the current directory, never a directory named like the file.
    bool may_enter_directory_;
};

}  // namespace mover
