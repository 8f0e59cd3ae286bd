#pragma once

#include <string>
#include <string_view>

namespace ledger {

// The ledger's error number for an errno value.
int ErrorNumberFromErrno(int error);

// The path a formed file name stands for: a drive letter mapped through DRIVE_X, both "\" and
// "/" separating directories, and an existing file whose name differs only in letter case found
// as well. A name that exists in no form comes back as formed (with the drive mapped).
// Nothing when the name has a drive letter that is not mapped.
bool ResolveFileName(std::string_view formed, std::string& path);

// ResolveFileName, or a LedgerError (device unavailable) at the step when the drive is not mapped.
std::string ResolvedFileName(std::string_view formed, int step);

// A LedgerError at the step for the errno of the operation that just failed on the file.
[[noreturn]] void FailWithErrno(int step, const std::string& file, const std::string& what);

// Renames, deleting an existing target and trying once more when the first attempt fails.
void RenameReplacing(const std::string& from, const std::string& to, int step);

// The directory part of a formed name ("" when none), and the rest.
std::string_view DirectoryPart(std::string_view formed);

// Writes the bytes to a new file beside `path`, flushed and synced, and returns its name; the
// caller renames it into place. Throws LedgerError with the step.
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step);

// Makes renames in the directory of `path` durable.
void SyncDirectoryOf(const std::string& path);

}  // namespace ledger

namespace ledger {

// The whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace ledger
