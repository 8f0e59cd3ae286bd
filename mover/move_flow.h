#pragma once

#include <optional>
#include <set>
#include <string>

#include "mover/command_line.h"
#include "mover/copy_batch.h"
#include "mover/cross_drive_move.h"
#include "mover/directory_search.h"
#include "mover/dos_error.h"
#include "mover/file_move.h"
#include "mover/file_services.h"
#include "mover/message_writer.h"
#include "mover/progress_line.h"

namespace mover {

// One run: the start, the first file, then the next files until none is left or an error ends
// the run. Files already moved stay moved when a later one ends it.
class Mover {
  public:
    // The progress line, when there is one, shows each long copy.
    Mover(CommandLine line, MessageWriter& out, ProgressLine* progress);
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;
    // The exit status, as the system gives it.
    int Run();
    // After the run: whether no file found stayed where it was (such as one whose destination
    // exists), so that a run that ends normally moved everything.
    bool EveryFileMoved() const;

  private:
    // Each step gives the exit status when the run ends there, none when it goes on.
    using RunEnd = std::optional<int>;

    std::optional<std::string> FindFirstSource();
    void ExplainNotMovable();
    bool IsDirectoryName(const std::string& name) const;
    FileMove MoveOf(const std::string& found, const std::string& dest) const;
    RunEnd FirstFile(const std::string& found);
    RunEnd OntoExistingFile(const FileMove& move);
    RunEnd AfterFirstRename(SystemAnswer answer, const FileMove& move);
    RunEnd NextFile(const std::string& found);
    RunEnd AfterNextRename(SystemAnswer answer, const FileMove& move);
    bool CrossesFileSystems(const FileMove& move);
    RunEnd MoveInBatch(const FileMove& move);
    RunEnd SettleBatch();
    RunEnd Reported(const FileMove& move, const CopyFailure& failure);
    bool MayReplace(const FileMove& move) const;
    RunEnd ReplaceAndRetry(const FileMove& move);
    RunEnd MoveAcrossDrives(const FileMove& move);
    SystemAnswer WhyNotReplaced(const FileMove& move) const;
    SystemAnswer Rename(const FileMove& move) const;
    RunEnd Moved(const FileMove& move);
    bool WrittenThisRun(const FileMove& move) const;
    RunEnd End(std::string_view text, int status);
    // The message, and the system's reason for the failed call on the named file.
    RunEnd Fail(std::string_view text, int status, std::string_view name, int err);
    void FileExists(const FileMove& move, int err);

    CommandLine line_;
    MessageWriter& out_;
    DirectorySearch search_;
    std::string sourceDirectory_;
    // A destination directory is entered once: "\*.*" appended again would give the same name.
    // An absent destination is the current directory, never a directory named like the file.
    bool mayEnterDirectory_;
    // The files this run has put in place: /D replaces only files that were there before it.
    std::set<FileId> written_;
    // Whether a file stayed where it was and the run went on.
    bool keptAny_ = false;
    // Moves to another file system wait here, their names unwritten, until the batch is full or
    // anything else is to be written.
    CopyBatch batch_;
    // Whether names in the last destination directory are on another file system.
    struct Crossing {
        std::string directory;
        bool crosses;
    };
    std::optional<Crossing> crossing_;
};

}  // namespace mover
