#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mover/file_move.h"
#include "mover/file_services.h"
#include "mover/file_system_watch.h"
#include "mover/message_writer.h"
#include "mover/progress_line.h"
#include "mover/temp_file.h"

namespace mover {

// Why a file was not moved to another file system: the message, the errno behind it (0 when
// the system gave none), whether the call that failed was on the source rather than on the
// destination, and whether the run goes on with the next file.
struct CopyFailure {
    std::string_view message;
    int err = 0;
    bool onSource = false;
    std::string why = {};  // the reason when it is not the system's
    bool runGoesOn = false;
};

// The message, and beside it the system's reason on the named file.
void ReportFailure(const FileMove& move, const CopyFailure& failure, MessageWriter& out);

// Why a source is kept when it is not what it was when its copy began.
inline constexpr char kChangedWhileCopied[] = "changed while it was copied";

// A copy ready to be put in place, and the source as it was when the copy began: the source
// may be deleted only while it is still so.
struct ReadyCopy {
    std::unique_ptr<TempFile> temp;
    std::uint64_t size = 0;
    FileStamp source;
};

// None when the source is still as it was when its copy began.
std::optional<CopyFailure> ChangedSince(const FileMove& move, const ReadyCopy& copy);

// What the copies of a run share: the watch on the file systems they go to, and the progress
// line when there is a terminal to show it on.
struct CopyTools {
    FileSystemWatch& watch;
    ProgressLine* progress = nullptr;
};

// The first half of a move to another file system: the checks, and the complete copy with the
// source's data and holes, times, permissions, owner and extended attributes under a hidden name
// beside the destination, closed but not yet durable. A twin is a copy made already of another
// name of the same file: this one becomes another name of it where it can. None when the copy
// is ready; on failure the source stays, no copy is left, and nothing has been written to the
// output yet.
std::optional<CopyFailure> PrepareCopy(const FileMove& move, bool replace, const CopyTools& tools,
                                       const std::string* twin, ReadyCopy& ready);

}  // namespace mover
