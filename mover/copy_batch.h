#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "mover/cross_drive_move.h"
#include "mover/file_move.h"
#include "mover/file_services.h"
#include "mover/file_system_watch.h"
#include "mover/message_writer.h"
#include "mover/progress_line.h"
#include "mover/temp_file.h"

namespace mover {

// Moves to another file system, many files at a time: each file is copied beside its
// destination under a hidden name; then one sync of each file system makes all the copies
// durable, they take their names, each directory is synced once, and only then are the sources
// deleted. A crash at any moment leaves every file whole at its source, its destination or
// both.
class CopyBatch {
  public:
    // Whether a copy may replace the file at its destination, asked when it takes its name.
    using MayReplace = std::function<bool(const FileMove&)>;
    // Told of each copy that has taken its name.
    using Placed = std::function<void(const FileMove&)>;

    // The progress line, when there is one, shows each long copy.
    CopyBatch(MayReplace mayReplace, Placed placed, ProgressLine* progress)
        : mayReplace_(std::move(mayReplace)), placed_(std::move(placed)), progress_(progress) {}

    // Copies the file; none when it has joined the batch. A failure is the caller's to write,
    // after the files before it are settled. The destination name is written when the file is
    // settled, unless it was written already.
    std::optional<CopyFailure> Add(const FileMove& move, bool nameWritten);
    bool empty() const { return entries_.empty(); }
    bool Full() const;
    // Whether a copy found its name taken when it was to be placed, so that its file stayed.
    bool KeptAny() const { return keptAny_; }

    // Puts every copy in place and deletes its source, writing the names and messages in the
    // order of the files. False when a failure ends the run: the files before the failing one
    // are moved; it and the ones after it stay at their sources.
    bool Settle(MessageWriter& out);

  private:
    struct Entry {
        FileMove move;
        ReadyCopy copy;
        bool nameWritten = false;
        std::optional<TempFile::PlaceResult> placed;
        bool durable = true;
        bool moved = false;
        // The source's file, when it has other names that may come later in the run.
        std::optional<FileId> linkedSource;
        bool twinOrigin = false;  // the copy that the source's later names link to
    };
    // Where the copy of a file with many names is, so that its other names in the run become
    // names of that copy; and the copy itself, to tell that it is still there.
    struct Twin {
        std::string path;
        FileId copy;
    };
    // The first file whose failure ends the run, and that failure.
    struct RunEnd {
        std::size_t index;
        CopyFailure failure;
    };

    // Keeps the failure of the earliest file.
    static void Keep(std::optional<RunEnd>& end, std::size_t index, const CopyFailure& failure);
    void SyncFileSystems(std::optional<RunEnd>& end) const;
    void PlaceCopies(std::optional<RunEnd>& end);
    void SyncDirectories(std::optional<RunEnd>& end);
    bool Finish(std::optional<RunEnd> end, MessageWriter& out);
    void TakeBack(std::size_t from, bool firstOutdated = false);
    void TakeOwnUnlink(std::size_t deleted);
    std::optional<FileId> LinkedFile(const std::string& path) const;
    const std::string* TwinOf(const std::optional<FileId>& source) const;
    void RememberTwins();
    std::size_t Limit(const std::optional<RunEnd>& end) const;

    MayReplace mayReplace_;
    Placed placed_;
    ProgressLine* progress_;
    FileSystemWatch watch_;
    std::map<FileId, Twin> twins_;
    std::vector<Entry> entries_;
    std::uint64_t bytes_ = 0;
    bool keptAny_ = false;
};

}  // namespace mover
