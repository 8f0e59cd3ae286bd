#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "ledger/data/ledger_error.h"

namespace ledger {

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

// The permission bits a file written in place of `path` takes: those of the file there, or for a
// new file what the umask allows.
unsigned PermissionsFor(const std::string& path);

// The permission bits and the group a new company file takes.
struct FileAccess {
    unsigned mode = 0666;
    std::optional<gid_t> group;  // none: the group the system gives a new file
};

// The access of the file at `path`: the company's chart file stands for all of its files, so
// that whoever may write the books may go on writing them in a shared directory. For a path
// where nothing is, what the umask allows and no group.
FileAccess AccessLike(const std::string& path);

// Gives the open file the permission bits and the group; false with errno set when refused.
// A group that this user may not give is left as it is.
bool ApplyAccess(int fd, const FileAccess& access);

// Creates a file that must be new, never following a link or opening a file already there
// (O_EXCL, O_NOFOLLOW), with the access given: the descriptor, or -1 with errno set.
int CreateNewFile(const std::string& path, const FileAccess& access, int flags = O_RDWR);

// Writes the bytes to a new file beside `path` with the given access, flushed and synced, and
// returns its name; the caller renames it into place. Throws LedgerError with the step.
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step,
                                 const FileAccess& access);
std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step,
                                 unsigned permissions);

// Renames the synced file `fresh` over `target`, which it replaces at once; on failure `fresh` is
// removed and a LedgerError raised at the step.
void RenameIntoPlace(const std::string& fresh, const std::string& target, int step);

// Puts the synced file `fresh` in place of `target` by one rename, so that `target` is there,
// whole, at every instant; the file it replaces is kept as `backup` (a hard link, or a copy where
// links are refused), replacing an older backup. On failure `fresh` stays where it is.
void InstallReplacing(const std::string& fresh, const std::string& target,
                      const std::string& backup, int step);

// The last component of a path, and the directory that holds it ("./" for a bare name).
std::string BaseNameOf(const std::string& path);
std::string DirectoryOf(const std::string& path);

// Makes renames and new names in the directory of `path` durable.
void SyncDirectoryOf(const std::string& path);

// A company file that exists but is a FIFO, device or directory: never opened, never deleted.
struct NotRegularFile : LedgerError {
    using LedgerError::LedgerError;
};

// Opens an existing file with the flags only when it is a regular file, without waiting on a
// FIFO or touching a device: the descriptor, or -1 with errno when it cannot be opened. Throws
// NotRegularFile, named `fileName`, at the step for a file of another kind.
int OpenRegularFile(const std::string& path, int flags, const std::string& fileName, int step);

}  // namespace ledger

namespace ledger {

// The whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The whole of an open file from its start; false with errno set when it cannot be read.
bool ReadWholeDescriptor(int fd, std::string& bytes);

}  // namespace ledger
