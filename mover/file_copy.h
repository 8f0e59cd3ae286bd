#pragma once

namespace mover {

// Copies everything from the read position of one file to the other until the source is
// exhausted, in the kernel where it can. False when a read or a write fails (errno tells).
bool CopyFileData(int in, int out);

}  // namespace mover
