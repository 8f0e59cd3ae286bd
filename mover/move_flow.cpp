#include "move_flow.h"

#include <utility>

#include "build_dest_name.h"
#include "cross_drive_move.h"
#include "dos_path.h"
#include "file_services.h"
#include "outcomes.h"

namespace mover {

namespace {

constexpr const char* kAllFilesOf = "\\*.*";

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    return directory.ends_with('/') ? directory + name : directory + '/' + name;
}

}  // namespace

Mover::Mover(CommandLine line, const DriveMap& drives, MessageWriter& out)
    : line_(std::move(line)),
      drives_(drives),
      out_(out),
      search_(drives),
      may_enter_directory_(!line_.DestPattern.empty()) {}

int Mover::Run() {
    if (!drives_.IsValidDriveOf(line_.SourcePattern) ||
        !drives_.IsValidDriveOf(line_.DestPattern)) {
        return *End(message::kInvalidDrive, status::kInvalidDrive);
    }
    if (line_.CommandTextEmpty) {
        return *End(message::kNoParameters, status::kNoParameters);
    }
    if (line_.ParameterCount > 2) {
        return *End(message::kTooManyParameters, status::kTooManyParameters);
    }
    std::optional<std::string> found = FindFirstSource();
    if (!found) {
        return *End(message::kFileNotFound, status::kFileNotFound);
    }
    source_directory_ = drives_.HostPath(DirectoryPrefix(line_.SourcePattern)).value_or("");
    if (const RunEnd end = FirstFile(*found)) {
        return *end;
    }
    while ((found = search_.FindNext())) {
        if (const RunEnd end = NextFile(*found)) {
            return *end;
        }
    }
    return status::kAllDone;
}

std::optional<std::string> Mover::FindFirstSource() {
    for (;;) {
        if (std::optional<std::string> found = search_.FindFirst(line_.SourcePattern)) {
            return found;
        }
        if (!IsDirectoryName(line_.SourcePattern)) {
            return std::nullopt;
        }
        line_.SourcePattern += kAllFilesOf;
    }
}

bool Mover::IsDirectoryName(const std::string& name) const {
    const std::optional<std::string> path = drives_.HostPath(name);
    return !HasWildcards(name) && path && !path->empty() && KindOf(*path) == EntryKind::kDirectory;
}

Mover::RunEnd Mover::FirstFile(const std::string& found) {
    const std::string source = SourcePath(found);
    for (;;) {
        const std::optional<std::string> dest = BuildDestName(line_.DestPattern, found);
        if (!dest) {
            return End(message::kParsingError, status::kParsingError);
        }
        const std::optional<std::string> dest_path = drives_.HostPath(*dest);
        const EntryKind kind = dest_path ? KindOf(*dest_path) : EntryKind::kMissing;
        if (kind == EntryKind::kNormalFile && !ReplaceDestination(source, *dest_path)) {
            out_.Line(*dest);
            out_.Line(message::kFileExists);
            return std::nullopt;
        }
        if (kind == EntryKind::kDirectory && may_enter_directory_) {
            line_.DestPattern += kAllFilesOf;
            may_enter_directory_ = false;
            continue;
        }
        out_.Line(*dest);
        return AfterFirstRename(Rename(source, dest_path), source, dest_path);
    }
}

Mover::RunEnd Mover::AfterFirstRename(DosError error, const std::string& source,
                                      const std::optional<std::string>& dest) {
    switch (error) {
        case DosError::kNone:
            return std::nullopt;
        case DosError::kAccessDenied:
            return End(message::kInvalidPath, status::kInvalidPath);
        case DosError::kFileNotFound:
            return End(message::kFileNotFound, status::kFileNotFound);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(source, dest);
        default:
            return End(message::kCanNotMove, status::kCanNotMove);
    }
}

Mover::RunEnd Mover::NextFile(const std::string& found) {
    const std::optional<std::string> dest = BuildDestName(line_.DestPattern, found);
    if (!dest) {
        return End(message::kParsingError, status::kParsingError);
    }
    out_.Line(*dest);
    const std::string source = SourcePath(found);
    const std::optional<std::string> dest_path = drives_.HostPath(*dest);
    switch (Rename(source, dest_path)) {
        case DosError::kNone:
            return std::nullopt;
        case DosError::kFileNotFound:
            return End(message::kFileNotFound, status::kFileNotFound);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(source, dest_path);
        default:
            if (!line_.ReplaceOption) {
                out_.Line(message::kFileExists);
                return std::nullopt;
            }
            return ReplaceAndRetry(source, dest_path);
    }
}

Mover::RunEnd Mover::ReplaceAndRetry(const std::string& source,
                                     const std::optional<std::string>& dest) {
    if (!dest || !ReplaceDestination(source, *dest)) {
        out_.Line(message::kFileExists);
        return std::nullopt;
    }
    switch (Rename(source, dest)) {
        case DosError::kNone:
            return std::nullopt;
        case DosError::kAccessDenied:
            out_.Line(message::kFileExists);
            return std::nullopt;
        case DosError::kFileNotFound:
            return End(message::kFileNotFound, status::kFileNotFound);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(source, dest);
        default:
            return End(message::kCanNotMove, status::kCanNotMove);
    }
}

Mover::RunEnd Mover::MoveAcrossDrives(const std::string& source,
                                      const std::optional<std::string>& dest) {
    if (CrossDriveMove(source, dest, line_.ReplaceOption, out_) == CrossDriveResult::kFailed) {
        return status::kCrossDriveFailed;
    }
    return std::nullopt;
}

// With /D the destination is deleted, unless it is the source itself under this or another
// name: deleting it would lose the file the move is about.
bool Mover::ReplaceDestination(const std::string& source, const std::string& dest) const {
    return line_.ReplaceOption && !IsSameFile(source, dest) && DeleteFile(dest) == DosError::kNone;
}

// A drive letter that a wildcard made and that names no mapped drive is another drive, one
// whose free space cannot be asked for.
DosError Mover::Rename(const std::string& source, const std::optional<std::string>& dest) const {
    return dest ? RenameFile(source, *dest) : DosError::kNotSameDevice;
}

std::string Mover::SourcePath(const std::string& found) const {
    return JoinPath(source_directory_, found);
}

Mover::RunEnd Mover::End(std::string_view text, int status) {
    out_.Line(text);
    return status;
}

}  // namespace mover
