#include "cross_drive_move.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "file_copy.h"
#include "file_services.h"
#include "outcomes.h"
#include "temp_file.h"
#include "unique_fd.h"

namespace mover {

namespace {

// A failed step: its message, the errno behind it (0 when the system gave none), and whether
// the call that failed was on the source rather than on the destination.
struct Failure {
    std::string_view message;
    int err = 0;
    bool on_source = false;
    std::string_view why = {};  // the reason when it is not the system's
};

constexpr std::string_view kChangedSize = "changed size while it was copied";

// None when the step worked.
using StepError = std::optional<Failure>;

Failure SourceFailure(std::string_view message) {
    return {message, errno, true};
}

Failure DestFailure(std::string_view message) {
    return {message, errno, false};
}

void Report(const FileMove& move, const Failure& failure, MessageWriter& out) {
    out.Line(failure.message);
    const std::string& name = failure.on_source ? move.source_name : move.dest_name;
    if (failure.why.empty()) {
        out.Reason(name, failure.err);
    } else {
        out.Reason(name, failure.why);
    }
}

CrossDriveResult Fail(const FileMove& move, const Failure& failure, MessageWriter& out) {
    Report(move, failure, out);
    return CrossDriveResult::kFailed;
}

CrossDriveResult GoOn(const FileMove& move, const Failure& failure, MessageWriter& out) {
    Report(move, failure, out);
    return CrossDriveResult::kRunGoesOn;
}

StepError CopyRegularFile(const std::string& source, const struct stat& info, TempFile& temp) {
    UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!in.valid()) {
        return SourceFailure(message::kOpenError);
    }
    if (!temp.CreateFile() || !temp.TakeOwnerAndMode(info)) {
        return DestFailure(message::kCreateError);
    }
    posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::optional<std::uint64_t> copied = CopyFileData(in.get(), temp.fd());
    if (!copied) {
        return DestFailure(message::kAccessDenied);
    }
    struct stat times {};
    if (fstat(in.get(), &times) != 0) {
        return SourceFailure(message::kDateTimeError);
    }
    // A source that another program truncated or extended meanwhile is no file to delete on
    // the strength of this copy.
    if (*copied != static_cast<std::uint64_t>(info.st_size) ||
        *copied != static_cast<std::uint64_t>(times.st_size)) {
        return Failure{message::kAccessDenied, 0, true, kChangedSize};
    }
    if (!temp.SetTimes(times)) {
        return DestFailure(message::kDateTimeError);
    }
    if (!temp.SyncAndClose()) {
        return DestFailure(message::kCloseError);
    }
    if (!in.Close()) {
        return SourceFailure(message::kCloseError);
    }
    return std::nullopt;
}

// A link is moved as a link: the same target text, owner and times.
StepError CopyLink(const std::string& source, const struct stat& info, TempFile& temp) {
    std::vector<char> target(std::max<std::size_t>(info.st_size, PATH_MAX) + 1);
    const ssize_t length = readlink(source.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return SourceFailure(message::kOpenError);
    }
    if (!temp.CreateLink(std::string(target.data(), static_cast<std::size_t>(length)))) {
        return DestFailure(message::kCreateError);
    }
    temp.TakeOwnerAndMode(info);
    if (!temp.SetTimes(info)) {
        return DestFailure(message::kDateTimeError);
    }
    return std::nullopt;
}

CrossDriveResult PlaceCopy(TempFile& temp, const FileMove& move, bool replace, MessageWriter& out) {
    switch (temp.Commit(*move.dest, replace)) {
        case TempFile::CommitResult::kDestinationExists:
            out.Line(message::kFileExists);
            return CrossDriveResult::kRunGoesOn;
        case TempFile::CommitResult::kRenameFailed:
            return Fail(move, DestFailure(message::kCreateError), out);
        case TempFile::CommitResult::kSyncFailed:
            return Fail(move, DestFailure(message::kCloseError), out);
        case TempFile::CommitResult::kCommitted:
            break;
    }
    if (unlink(move.source.c_str()) != 0) {
        return Fail(move, SourceFailure(message::kDeleteError), out);
    }
    return CrossDriveResult::kMoved;
}

}  // namespace

CrossDriveResult CrossDriveMove(const FileMove& move, bool replace, MessageWriter& out) {
    struct stat info {};
    if (lstat(move.source.c_str(), &info) != 0) {
        return Fail(move, SourceFailure(message::kFileNotFound), out);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return Fail(move, {message::kFileNotFound, 0, true}, out);
    }
    if (!move.dest) {
        return GoOn(move, {message::kInvalidDrive}, out);
    }
    const std::optional<std::uint64_t> free_space =
        FreeSpace(NearestExistingDirectory(DirectoryOf(*move.dest)));
    if (!free_space) {
        return GoOn(move, DestFailure(message::kInvalidDrive), out);
    }
    // Without /D an existing file is never replaced, on another drive as on this one.
    if (!replace && KindOf(*move.dest) != EntryKind::kMissing) {
        out.Line(message::kFileExists);
        return CrossDriveResult::kRunGoesOn;
    }
    if (*free_space < static_cast<std::uint64_t>(info.st_size)) {
        return Fail(move, {message::kInsufficientSpace, ENOSPC, false}, out);
    }
    TempFile temp(DirectoryOf(*move.dest));
    const StepError error = S_ISLNK(info.st_mode) ? CopyLink(move.source, info, temp)
                                                  : CopyRegularFile(move.source, info, temp);
    if (error) {
        return Fail(move, *error, out);
    }
    return PlaceCopy(temp, move, replace, out);
}

}  // namespace mover
