#pragma once

#include <optional>
#include <string>

#include "message_writer.h"

namespace mover {

enum class CrossDriveResult { kRunGoesOn, kFailed };

// Moves a file to another file system by copying it and deleting the source, which is deleted
// only once the complete copy, with the source's times, permissions and owner, is on disk
// under the destination name. On any failure the source stays and no copy is left. The
// destination is none when its drive letter names no mapped drive.
CrossDriveResult CrossDriveMove(const std::string& source, const std::optional<std::string>& dest,
                                bool replace, MessageWriter& out);

}  // namespace mover
