#include "mover/cross_drive_move.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mover/extended_attributes.h"
#include "mover/file_copy.h"
#include "mover/file_services.h"
#include "mover/outcomes.h"
#include "mover/temp_file.h"
#include "mover/unique_fd.h"

namespace mover {

namespace {

// None when the step worked.
using StepError = std::optional<CopyFailure>;

CopyFailure SourceFailure(std::string_view message) {
    return {message, errno, true};
}

CopyFailure DestFailure(std::string_view message) {
    return {message, errno, false};
}

// An attribute the copy cannot have: the copy is not the file, and the source stays.
StepError AttributeFailure(const std::optional<AttributeLoss>& loss) {
    if (!loss) {
        return std::nullopt;
    }
    std::string why = loss->name.empty() ? "cannot read its attributes"
                                         : "cannot keep the attribute " + loss->name;
    return CopyFailure{message::kAccessDenied, 0, loss->name.empty(),
                       why + ": " + std::strerror(loss->err)};
}

// The space the copy takes: its data, without the holes it keeps.
std::uint64_t SpaceNeeded(const struct stat& info) {
    const std::uint64_t allocated = static_cast<std::uint64_t>(info.st_blocks) * 512;
    return std::min(allocated, static_cast<std::uint64_t>(info.st_size));
}

std::optional<std::uint64_t> CopyData(int in, int out, const FileMove& move,
                                      const struct stat& info, ProgressLine* progress) {
    if (!progress) {
        return CopyFileData(in, out);
    }
    progress->Begin(move.sourceName, static_cast<std::uint64_t>(info.st_size));
    const std::optional<std::uint64_t> copied =
        CopyFileData(in, out, [&](std::uint64_t position) { progress->CopiedUpTo(position); });
    const int err = errno;
    progress->End();
    errno = err;
    return copied;
}

StepError CopyRegularFile(const FileMove& move, const struct stat& info, TempFile& temp,
                          const CopyTools& tools) {
    const std::string& source = move.source;
    FileSystemWatch& watch = tools.watch;
    UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in.valid()) {
        return SourceFailure(message::kOpenError);
    }
    if (!temp.CreateFile() || !watch.Watch(temp)) {
        return DestFailure(message::kCreateError);
    }
    posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const std::optional<std::uint64_t> copied =
        CopyData(in.get(), temp.fd(), move, info, tools.progress);
    if (!copied) {
        return DestFailure(message::kAccessDenied);
    }
    // After the data, as a write takes the set-user-ID bit and file capabilities off, and
    // before the attributes, as a change of owner takes capabilities off too.
    if (!temp.TakeOwnerAndMode(info)) {
        return DestFailure(message::kCreateError);
    }
    if (const StepError error = AttributeFailure(CopyAttributes(in.get(), temp.fd()))) {
        return error;
    }
    struct stat times {};
    if (fstat(in.get(), &times) != 0) {
        return SourceFailure(message::kDateTimeError);
    }
    // A source that another program truncated, extended or wrote meanwhile is no file to
    // delete on the strength of this copy.
    if (*copied != static_cast<std::uint64_t>(info.st_size) || !(StampOf(times) == StampOf(info))) {
        return CopyFailure{message::kAccessDenied, 0, true, kChangedWhileCopied};
    }
    if (!temp.SetTimes(info)) {
        return DestFailure(message::kDateTimeError);
    }
    if (!watch.SyncsWhole(temp.device()) && fsync(temp.fd()) != 0) {
        return DestFailure(message::kCloseError);
    }
    if (!temp.Close()) {
        return DestFailure(message::kCloseError);
    }
    if (!in.Close()) {
        return SourceFailure(message::kCloseError);
    }
    return std::nullopt;
}

// A link is moved as a link: the same target text, owner and times.
StepError CopyLink(const std::string& source, const struct stat& info, TempFile& temp,
                   FileSystemWatch& watch) {
    std::vector<char> target(std::max<std::size_t>(info.st_size, PATH_MAX) + 1);
    const ssize_t length = readlink(source.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return SourceFailure(message::kOpenError);
    }
    if (!temp.CreateLink(std::string(target.data(), static_cast<std::size_t>(length))) ||
        !watch.Watch(temp)) {
        return DestFailure(message::kCreateError);
    }
    temp.TakeOwnerAndMode(info);
    if (const StepError error = AttributeFailure(CopyLinkAttributes(source, temp.path()))) {
        return error;
    }
    if (!temp.SetTimes(info)) {
        return DestFailure(message::kDateTimeError);
    }
    return std::nullopt;
}

// What is checked before anything is created, in the order of the checks.
StepError Checks(const FileMove& move, const struct stat& info, bool replace) {
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return CopyFailure{message::kFileNotFound, 0, true};
    }
    if (!move.dest) {
        return CopyFailure{message::kInvalidDrive, 0, false, {}, true};
    }
    const std::optional<std::uint64_t> freeSpace =
        FreeSpace(NearestExistingDirectory(DirectoryOf(*move.dest)));
    if (!freeSpace) {
        CopyFailure failure = DestFailure(message::kInvalidDrive);
        failure.runGoesOn = true;
        return failure;
    }
    // Without /D an existing file is never replaced, on another drive as on this one.
    if (!replace && KindOf(*move.dest) != EntryKind::kMissing) {
        return CopyFailure{message::kFileExists, 0, false, {}, true};
    }
    if (*freeSpace < SpaceNeeded(info)) {
        return CopyFailure{message::kInsufficientSpace, ENOSPC, false};
    }
    return std::nullopt;
}

// Another name of a file whose copy is made already: the same copy under one more name, when
// the file system lets it be linked there.
bool LinkToTwin(const std::string* twin, TempFile& temp, FileSystemWatch& watch) {
    return twin != nullptr && temp.CreateHardLink(*twin) && watch.Watch(temp);
}

}  // namespace

void ReportFailure(const FileMove& move, const CopyFailure& failure, MessageWriter& out) {
    out.Line(failure.message);
    const std::string& name = failure.onSource ? move.sourceName : move.destName;
    if (failure.why.empty()) {
        out.Reason(name, failure.err);
    } else {
        out.Reason(name, failure.why);
    }
}

std::optional<CopyFailure> ChangedSince(const FileMove& move, const ReadyCopy& copy) {
    const std::optional<FileStamp> now = StampOf(move.source);
    if (!now) {
        return SourceFailure(message::kFileNotFound);
    }
    if (!(*now == copy.source)) {
        return CopyFailure{message::kAccessDenied, 0, true, kChangedWhileCopied};
    }
    return std::nullopt;
}

std::optional<CopyFailure> PrepareCopy(const FileMove& move, bool replace, const CopyTools& tools,
                                       const std::string* twin, ReadyCopy& ready) {
    struct stat info {};
    if (lstat(move.source.c_str(), &info) != 0) {
        return SourceFailure(message::kFileNotFound);
    }
    if (const StepError error = Checks(move, info, replace)) {
        return error;
    }
    auto temp = std::make_unique<TempFile>(DirectoryOf(*move.dest));
    const bool linked = LinkToTwin(twin, *temp, tools.watch);
    StepError error;
    if (!linked) {
        temp = std::make_unique<TempFile>(DirectoryOf(*move.dest));
        error = S_ISLNK(info.st_mode) ? CopyLink(move.source, info, *temp, tools.watch)
                                      : CopyRegularFile(move, info, *temp, tools);
    }
    if (!error) {
        const std::uint64_t size = linked ? 0 : static_cast<std::uint64_t>(info.st_size);
        ready = {std::move(temp), size, StampOf(info)};
    }
    return error;
}

}  // namespace mover
