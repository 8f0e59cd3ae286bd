#pragma once

#include <optional>
#include <string>

#include "file_move.h"
#include "message_writer.h"

namespace mover {

enum class CrossDriveResult { kMoved, kRunGoesOn, kFailed };

// Moves a file to another file system by copying it and deleting the source, which is deleted
// only once the complete copy, with the source's times, permissions and owner, is on disk
// under the destination name. On any failure the source stays and no copy is left, and the
// system's reason goes beside the message.
CrossDriveResult CrossDriveMove(const FileMove& move, bool replace, MessageWriter& out);

}  // namespace mover
