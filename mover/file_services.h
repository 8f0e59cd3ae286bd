#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "mover/dos_error.h"

namespace mover {

// What a destination name is. A link counts as what it points to when that is a directory, so
// that a link to a directory takes files in; otherwise as a normal file (it is moved or replaced
// as a link).
enum class EntryKind { kMissing, kNormalFile, kDirectory, kOther };

EntryKind KindOf(const std::string& path);

// Renames without ever replacing an existing name, as the system's rename service did: 0 or the
// errno of the failure (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to);

// The rename of the move flow, by the system's codes. A missing destination directory is "path
// not found", as only a missing source is "file not found"; on another file system it is "not
// the same device", which this system reports only after the missing directory.
SystemAnswer RenameFile(const std::string& from, const std::string& to);

// Whether two names are on one mount, as a rename between them needs; true when it cannot be
// told, so that the rename's own answer stands. The first name is not followed when a link.
bool OnOneMount(const std::string& first, const std::string& second);

// Renames onto the destination, replacing a file there in one step: the old file is there
// until the new one takes its name, and stays when the rename fails. By the system's codes, as
// RenameFile.
SystemAnswer ReplaceFile(const std::string& from, const std::string& to);

// Whether a delete of the name would work, told without deleting it: 0, or the errno that the
// delete would meet (a directory, a directory this user may not write, another user's file in a
// sticky directory, an immutable or append-only file).
int WhyNotDeletable(const std::string& path);

// A file as this system knows it, whatever name it goes by.
struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
};

// The name itself, not what a link points to; none when nothing has that name.
std::optional<FileId> IdentityOf(const std::string& path);

// What shows that a file was left alone since it was looked at: the same file, of the same
// size, neither written nor changed since.
struct FileStamp {
    FileId id;
    off_t size;
    struct timespec modified;
    struct timespec changed;
    bool operator==(const FileStamp& other) const;
};

FileStamp StampOf(const struct stat& info);
// The name itself, not what a link points to.
std::optional<FileStamp> StampOf(const std::string& path);

// True when both names are one file (the same or another link to it).
bool IsSameFile(const std::string& first, const std::string& second);

// Bytes free for files on the file system that holds the directory, in 64 bits.
std::optional<std::uint64_t> FreeSpace(const std::string& directory);

// The directory part of a path of this system, "." when there is none.
std::string DirectoryOf(const std::string& path);

// The directory itself when it exists, else its nearest ancestor that does: the file system
// that a name in it would be on.
std::string NearestExistingDirectory(std::string directory);

// Makes a directory's entries (a rename into it) durable.
bool SyncDirectory(const std::string& directory);

}  // namespace mover
