#pragma once

#include <cstdint>
#include <optional>

namespace mover {

// Copies everything from the read position of one file to the other until the source is
// exhausted, in the kernel where it can. The number of bytes copied; none when a read or a
// write fails (errno tells).
std::optional<std::uint64_t> CopyFileData(int in, int out);

}  // namespace mover
