#include "mover/move_flow.h"

#include <cerrno>
#include <utility>

#include "dos/drives.h"
#include "dos/file_name.h"
#include "mover/build_dest_name.h"
#include "mover/file_services.h"
#include "mover/outcomes.h"

namespace mover {

namespace {

constexpr const char* kAllFilesOf = "\\*.*";
constexpr std::string_view kNotMovable = "a pipe, socket or device, not a file that can be moved";

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    return directory.ends_with('/') ? directory + name : directory + '/' + name;
}

}  // namespace

Mover::Mover(CommandLine line, MessageWriter& out, ProgressLine* progress)
    : line_(std::move(line)),
      out_(out),
      mayEnterDirectory_(!line_.DestPattern.empty()),
      batch_([this](const FileMove& move) { return MayReplace(move); },
             [this](const FileMove& move) { Moved(move); }, progress) {}

int Mover::Run() {
    if (!dos::IsValidDriveOf(line_.SourcePattern) || !dos::IsValidDriveOf(line_.DestPattern)) {
        return *End(message::kInvalidDrive, status::kInvalidDrive);
    }
    if (line_.commandTextEmpty) {
        return *End(message::kNoParameters, status::kNoParameters);
    }
    if (line_.parameterCount > 2) {
        return *End(message::kTooManyParameters, status::kTooManyParameters);
    }
    std::optional<std::string> found = FindFirstSource();
    if (!found) {
        const RunEnd end = End(message::kFileNotFound, status::kFileNotFound);
        ExplainNotMovable();
        return *end;
    }
    sourceDirectory_ = dos::HostPath(dos::DirectoryPrefix(line_.SourcePattern)).value_or("");
    if (const RunEnd end = FirstFile(*found)) {
        return *end;
    }
    while ((found = search_.FindNext())) {
        if (const RunEnd end = NextFile(*found)) {
            return *end;
        }
    }
    if (const RunEnd end = SettleBatch()) {
        return *end;
    }
    return status::kAllDone;
}

bool Mover::EveryFileMoved() const {
    return !keptAny_ && !batch_.KeptAny();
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

// A pipe, socket or device named whole is there but is no file to move: it is never opened.
void Mover::ExplainNotMovable() {
    const std::optional<std::string> path = dos::HostPath(line_.SourcePattern);
    if (!dos::HasWildcards(line_.SourcePattern) && path && !path->empty() &&
        KindOf(*path) == EntryKind::kOther) {
        out_.Reason(dos::WithSlashes(line_.SourcePattern), kNotMovable);
    }
}

bool Mover::IsDirectoryName(const std::string& name) const {
    const std::optional<std::string> path = dos::HostPath(name);
    return !dos::HasWildcards(name) && path && !path->empty() &&
           KindOf(*path) == EntryKind::kDirectory;
}

FileMove Mover::MoveOf(const std::string& found, const std::string& dest) const {
    return {JoinPath(sourceDirectory_, found), dos::HostPath(dest),
            dos::WithSlashes(std::string(dos::DirectoryPrefix(line_.SourcePattern)) + found),
            dos::WithSlashes(dest)};
}

Mover::RunEnd Mover::FirstFile(const std::string& found) {
    for (;;) {
        const std::optional<std::string> dest = BuildDestName(line_.DestPattern, found);
        if (!dest) {
            return End(message::kParsingError, status::kParsingError);
        }
        const FileMove move = MoveOf(found, *dest);
        const EntryKind kind = move.dest ? KindOf(*move.dest) : EntryKind::kMissing;
        if (kind == EntryKind::kNormalFile) {
            return OntoExistingFile(move);
        }
        if (kind == EntryKind::kDirectory && mayEnterDirectory_) {
            line_.DestPattern += kAllFilesOf;
            mayEnterDirectory_ = false;
            continue;
        }
        out_.Line(move.destName);
        return AfterFirstRename(Rename(move), move);
    }
}

// With /D the old file is replaced by the rename itself, never deleted ahead of it: a rename
// that then fails leaves it as it was. Across file systems the copy takes its place by a rename
// only once it is complete.
Mover::RunEnd Mover::OntoExistingFile(const FileMove& move) {
    out_.Line(move.destName);
    const SystemAnswer refused = WhyNotReplaced(move);
    if (refused.code != DosError::kNone) {
        FileExists(move, refused.err);
        return std::nullopt;
    }
    return AfterFirstRename(ReplaceFile(move.source, *move.dest), move);
}

Mover::RunEnd Mover::AfterFirstRename(SystemAnswer answer, const FileMove& move) {
    switch (answer.code) {
        case DosError::kNone:
            return Moved(move);
        case DosError::kAccessDenied:
            return Fail(message::kInvalidPath, status::kInvalidPath, move.destName, answer.err);
        case DosError::kFileNotFound:
            return Fail(message::kFileNotFound, status::kFileNotFound, move.sourceName, answer.err);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(move);
        default:
            return Fail(message::kCanNotMove, status::kCanNotMove, move.destName, answer.err);
    }
}

Mover::RunEnd Mover::NextFile(const std::string& found) {
    const std::optional<std::string> dest = BuildDestName(line_.DestPattern, found);
    if (!dest) {
        if (const RunEnd end = SettleBatch()) {
            return end;
        }
        return End(message::kParsingError, status::kParsingError);
    }
    const FileMove move = MoveOf(found, *dest);
    if (CrossesFileSystems(move)) {
        return MoveInBatch(move);
    }
    if (const RunEnd end = SettleBatch()) {
        return end;
    }
    out_.Line(move.destName);
    return AfterNextRename(Rename(move), move);
}

Mover::RunEnd Mover::AfterNextRename(SystemAnswer answer, const FileMove& move) {
    switch (answer.code) {
        case DosError::kNone:
            return Moved(move);
        case DosError::kFileNotFound:
            return Fail(message::kFileNotFound, status::kFileNotFound, move.sourceName, answer.err);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(move);
        default:
            if (!line_.ReplaceOption) {
                FileExists(move, answer.err);
                return std::nullopt;
            }
            return ReplaceAndRetry(move);
    }
}

// The rename of a name on another file system moves nothing: it is tried as the system does,
// and its answer and the copy's failure are written only after the files before it are settled.
Mover::RunEnd Mover::MoveInBatch(const FileMove& move) {
    const SystemAnswer answer = Rename(move);
    std::optional<CopyFailure> failure;
    if (answer.code == DosError::kNotSameDevice) {
        failure = batch_.Add(move, false);
        if (!failure) {
            return batch_.Full() ? SettleBatch() : std::nullopt;
        }
    }
    if (const RunEnd end = SettleBatch()) {
        return end;
    }
    out_.Line(move.destName);
    return failure ? Reported(move, *failure) : AfterNextRename(answer, move);
}

// Told by the mount, once per destination directory; a wrong guess costs only speed, as the
// rename's answer decides what happens.
bool Mover::CrossesFileSystems(const FileMove& move) {
    if (!move.dest) {
        return true;
    }
    std::string directory = DirectoryOf(*move.dest);
    if (!crossing_ || crossing_->directory != directory) {
        const bool crosses = !OnOneMount(move.source, NearestExistingDirectory(directory));
        crossing_ = Crossing{std::move(directory), crosses};
    }
    return crossing_->crosses;
}

Mover::RunEnd Mover::SettleBatch() {
    if (batch_.empty() || batch_.Settle(out_)) {
        return std::nullopt;
    }
    return status::kCrossDriveFailed;
}

Mover::RunEnd Mover::Reported(const FileMove& move, const CopyFailure& failure) {
    ReportFailure(move, failure, out_);
    keptAny_ = keptAny_ || failure.runGoesOn;
    return failure.runGoesOn ? std::nullopt : RunEnd(status::kCrossDriveFailed);
}

bool Mover::MayReplace(const FileMove& move) const {
    return line_.ReplaceOption && !WrittenThisRun(move);
}

Mover::RunEnd Mover::ReplaceAndRetry(const FileMove& move) {
    const SystemAnswer refused = WhyNotReplaced(move);
    if (refused.code != DosError::kNone) {
        FileExists(move, refused.err);
        return std::nullopt;
    }
    const SystemAnswer answer = ReplaceFile(move.source, *move.dest);
    switch (answer.code) {
        case DosError::kNone:
            return Moved(move);
        case DosError::kAccessDenied:
            FileExists(move, answer.err);
            return std::nullopt;
        case DosError::kFileNotFound:
            return Fail(message::kFileNotFound, status::kFileNotFound, move.sourceName, answer.err);
        case DosError::kNotSameDevice:
            return MoveAcrossDrives(move);
        default:
            return Fail(message::kCanNotMove, status::kCanNotMove, move.destName, answer.err);
    }
}

// The name is written and no batch waits: the file is moved before the run goes on.
Mover::RunEnd Mover::MoveAcrossDrives(const FileMove& move) {
    if (const std::optional<CopyFailure> failure = batch_.Add(move, true)) {
        return Reported(move, *failure);
    }
    return SettleBatch();
}

// With /D the destination may be replaced, unless it is the source itself under this or another
// name (replacing it would lose the file the move is about) or a file this run moved there, or
// unless a delete of it would fail: then it is kept as a file that could not be deleted. A
// refusal of the first kinds has no system error behind it.
SystemAnswer Mover::WhyNotReplaced(const FileMove& move) const {
    if (!line_.ReplaceOption || !move.dest || IsSameFile(move.source, *move.dest) ||
        WrittenThisRun(move)) {
        return {DosError::kAccessDenied, 0};
    }
    return AnswerFromErrno(WhyNotDeletable(*move.dest));
}

// A drive letter that a wildcard made and that names no mapped drive is another drive, one
// whose free space cannot be asked for.
SystemAnswer Mover::Rename(const FileMove& move) const {
    return move.dest ? RenameFile(move.source, *move.dest)
                     : SystemAnswer{DosError::kNotSameDevice, 0};
}

Mover::RunEnd Mover::Moved(const FileMove& move) {
    if (const std::optional<FileId> id = move.dest ? IdentityOf(*move.dest) : std::nullopt) {
        written_.insert(*id);
    }
    return std::nullopt;
}

bool Mover::WrittenThisRun(const FileMove& move) const {
    const std::optional<FileId> id = move.dest ? IdentityOf(*move.dest) : std::nullopt;
    return id && written_.contains(*id);
}

Mover::RunEnd Mover::End(std::string_view text, int status) {
    out_.Line(text);
    return status;
}

Mover::RunEnd Mover::Fail(std::string_view text, int status, std::string_view name, int err) {
    out_.Line(text);
    out_.Reason(name, err);
    return status;
}

// The system's reason only where the message does not already say it.
void Mover::FileExists(const FileMove& move, int err) {
    keptAny_ = true;
    out_.Line(message::kFileExists);
    if (err != EEXIST) {
        out_.Reason(move.destName, err);
    }
}

}  // namespace mover
