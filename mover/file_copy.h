#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace mover {

// Told how far into the file a copy has come, after each piece.
using CopiedUpTo = std::function<void(std::uint64_t position)>;

// Copies a file's data from its start into an empty file, in the kernel where it can, keeping
// its holes: only the extents that hold data are copied, and the copy ends where the source
// ends. The length of the copy; none when a read or a write fails (errno tells).
std::optional<std::uint64_t> CopyFileData(int in, int out, const CopiedUpTo& progress = {});

}  // namespace mover
