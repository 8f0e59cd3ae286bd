#include "cross_drive_move.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "file_copy.h"
#include "file_services.h"
#include "outcomes.h"
#include "temp_file.h"
#include "unique_fd.h"

namespace mover {

namespace {

// The message a failed step ends the run with; none when the step worked.
using StepError = std::optional<std::string_view>;

CrossDriveResult Fail(MessageWriter& out, std::string_view text) {
    out.Line(text);
    return CrossDriveResult::kFailed;
}

CrossDriveResult GoOn(MessageWriter& out, std::string_view text) {
    out.Line(text);
    return CrossDriveResult::kRunGoesOn;
}

StepError CopyRegularFile(const std::string& source, const struct stat& info, TempFile& temp) {
    UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!in.valid()) {
        return message::kOpenError;
    }
    if (!temp.CreateFile() || !temp.TakeOwnerAndMode(info)) {
        return message::kCreateError;
    }
    posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    if (!CopyFileData(in.get(), temp.fd())) {
        return message::kAccessDenied;
    }
    struct stat times {};
    if (fstat(in.get(), &times) != 0 || !temp.SetTimes(times)) {
        return message::kDateTimeError;
    }
    if (!temp.SyncAndClose() || !in.Close()) {
        return message::kCloseError;
    }
    return std::nullopt;
}

// A link is moved as a link: the same target text, owner and times.
StepError CopyLink(const std::string& source, const struct stat& info, TempFile& temp) {
    std::vector<char> target(std::max<std::size_t>(info.st_size, PATH_MAX) + 1);
    const ssize_t length = readlink(source.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return message::kOpenError;
    }
    if (!temp.CreateLink(std::string(target.data(), static_cast<std::size_t>(length)))) {
        return message::kCreateError;
    }
    temp.TakeOwnerAndMode(info);
    if (!temp.SetTimes(info)) {
        return message::kDateTimeError;
    }
    return std::nullopt;
}

CrossDriveResult PlaceCopy(TempFile& temp, const std::string& source, const std::string& dest,
                           bool replace, MessageWriter& out) {
    switch (temp.Commit(dest, replace)) {
        case TempFile::CommitResult::kDestinationExists:
            return GoOn(out, message::kFileExists);
        case TempFile::CommitResult::kRenameFailed:
            return Fail(out, message::kCreateError);
        case TempFile::CommitResult::kSyncFailed:
            return Fail(out, message::kCloseError);
        case TempFile::CommitResult::kCommitted:
            break;
    }
    if (unlink(source.c_str()) != 0) {
        return Fail(out, message::kDeleteError);
    }
    return CrossDriveResult::kRunGoesOn;
}

}  // namespace

CrossDriveResult CrossDriveMove(const std::string& source, const std::optional<std::string>& dest,
                                bool replace, MessageWriter& out) {
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
        return Fail(out, message::kFileNotFound);
    }
    const std::optional<std::uint64_t> free_space =
        dest ? FreeSpace(DirectoryOf(*dest)) : std::nullopt;
    if (!free_space) {
        return GoOn(out, message::kInvalidDrive);
    }
    // Without /D an existing file is never replaced, on another drive as on this one.
    if (!replace && KindOf(*dest) != EntryKind::kMissing) {
        return GoOn(out, message::kFileExists);
    }
    if (*free_space < static_cast<std::uint64_t>(info.st_size)) {
        return Fail(out, message::kInsufficientSpace);
    }
    TempFile temp(DirectoryOf(*dest));
    const StepError error =
        S_ISLNK(info.st_mode) ? CopyLink(source, info, temp) : CopyRegularFile(source, info, temp);
    if (error) {
        return Fail(out, *error);
    }
    return PlaceCopy(temp, source, *dest, replace, out);
}

}  // namespace mover
