#include "mover/copy_batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>

#include "mover/file_services.h"
#include "mover/outcomes.h"
#include "mover/signal_cleanup.h"

namespace mover {

namespace {

// Enough files that the syncs cost little beside the copies, few enough that a batch's names
// come out while the user watches.
constexpr std::size_t kMaxFiles = 512;
constexpr std::uint64_t kMaxBytes = std::uint64_t{256} << 20;
static_assert(kMaxFiles <= kMaxRemovals);

bool IsInPlace(const std::optional<TempFile::PlaceResult>& placed) {
    return placed == TempFile::PlaceResult::kPlaced || placed == TempFile::PlaceResult::kReplaced;
}

}  // namespace

// A name of a file that has other names, or had them among the files this run moved: none when
// it has only the one, or is a link.
std::optional<FileId> CopyBatch::LinkedFile(const std::string& path) const {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const FileId file{info.st_dev, info.st_ino};
    if (info.st_nlink < 2 && !twins_.contains(file)) {
        return std::nullopt;
    }
    return file;
}

std::optional<CopyFailure> CopyBatch::Add(const FileMove& move, bool nameWritten) {
    ReadyCopy ready;
    const std::optional<FileId> linked = LinkedFile(move.source);
    const std::string* twin = TwinOf(linked);
    const CopyTools tools{watch_, progress_};
    if (std::optional<CopyFailure> failure =
            PrepareCopy(move, mayReplace_(move), tools, twin, ready)) {
        return failure;
    }
    bytes_ += ready.size;
    const bool firstName = linked && twin == nullptr;
    if (firstName) {
        twins_[*linked] = {ready.temp->path(), {ready.temp->device(), ready.temp->inode()}};
    }
    Entry& entry = entries_.emplace_back();
    entry.move = move;
    entry.copy = std::move(ready);
    entry.nameWritten = nameWritten;
    entry.linkedSource = linked;
    entry.twinOrigin = firstName;
    return std::nullopt;
}

// Deleting one name of a file changes the file (its link count): the other names of it waiting
// in the batch take that change as their own, and only that one.
void CopyBatch::TakeOwnUnlink(std::size_t deleted) {
    const std::optional<FileId>& file = entries_[deleted].linkedSource;
    for (std::size_t i = deleted + 1; file && i < entries_.size(); ++i) {
        FileStamp& stamp = entries_[i].copy.source;
        if (entries_[i].linkedSource != file) {
            continue;
        }
        const std::optional<FileStamp> now = StampOf(entries_[i].move.source);
        if (!now) {
            continue;
        }
        FileStamp onlyUnlinked = stamp;
        onlyUnlinked.changed = now->changed;
        if (*now == onlyUnlinked) {
            stamp.changed = now->changed;
        }
    }
}

const std::string* CopyBatch::TwinOf(const std::optional<FileId>& source) const {
    const auto twin = source ? twins_.find(*source) : twins_.end();
    if (twin == twins_.end() || IdentityOf(twin->second.path) != twin->second.copy) {
        return nullptr;
    }
    return &twin->second.path;
}

// A copy that took its name stays the one the later names link to; one that did not is no
// twin for them.
void CopyBatch::RememberTwins() {
    for (const Entry& entry : entries_) {
        if (!entry.twinOrigin) {
            continue;
        }
        const auto twin = twins_.find(*entry.linkedSource);
        if (twin == twins_.end()) {
            continue;
        }
        if (entry.moved) {
            twin->second.path = *entry.move.dest;
        } else {
            twins_.erase(twin);
        }
    }
}

bool CopyBatch::Full() const {
    return entries_.size() >= kMaxFiles || bytes_ >= kMaxBytes;
}

bool CopyBatch::Settle(MessageWriter& out) {
    std::optional<RunEnd> end;
    SyncFileSystems(end);
    PlaceCopies(end);
    SyncDirectories(end);
    const bool goesOn = Finish(end, out);
    RememberTwins();
    entries_.clear();
    watch_.Clear();
    bytes_ = 0;
    return goesOn;
}

void CopyBatch::Keep(std::optional<RunEnd>& end, std::size_t index, const CopyFailure& failure) {
    if (!end || index < end->index) {
        end = RunEnd{index, failure};
    }
}

std::size_t CopyBatch::Limit(const std::optional<RunEnd>& end) const {
    return end ? end->index : entries_.size();
}

void CopyBatch::SyncFileSystems(std::optional<RunEnd>& end) const {
    std::set<dev_t> synced;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const dev_t device = entries_[i].copy.temp->device();
        if (!synced.insert(device).second) {
            continue;
        }
        if (const int err = watch_.Sync(device)) {
            Keep(end, i, {message::kCloseError, err});
        }
    }
}

void CopyBatch::PlaceCopies(std::optional<RunEnd>& end) {
    for (std::size_t i = 0; i < Limit(end); ++i) {
        Entry& entry = entries_[i];
        if (const std::optional<CopyFailure> changed = ChangedSince(entry.move, entry.copy)) {
            Keep(end, i, *changed);
            return;
        }
        entry.placed = entry.copy.temp->Place(*entry.move.dest, mayReplace_(entry.move));
        if (entry.placed == TempFile::PlaceResult::kRenameFailed) {
            Keep(end, i, {message::kCreateError, errno});
        } else if (IsInPlace(entry.placed)) {
            placed_(entry.move);
        }
    }
}

// A directory that cannot be synced keeps none of its new names: they are removed again, and
// their sources stay.
void CopyBatch::SyncDirectories(std::optional<RunEnd>& end) {
    std::map<std::string, std::size_t> firstIn;
    for (std::size_t i = 0; i < Limit(end); ++i) {
        if (IsInPlace(entries_[i].placed)) {
            firstIn.emplace(entries_[i].copy.temp->directory(), i);
        }
    }
    for (const auto& [directory, first] : firstIn) {
        if (SyncDirectory(directory)) {
            continue;
        }
        Keep(end, first, {message::kCloseError, errno});
        for (Entry& entry : entries_) {
            if (entry.copy.temp->directory() == directory) {
                entry.durable = false;
            }
        }
    }
}

bool CopyBatch::Finish(std::optional<RunEnd> end, MessageWriter& out) {
    for (std::size_t i = 0; i < Limit(end); ++i) {
        const Entry& entry = entries_[i];
        if (!entry.nameWritten) {
            out.Line(entry.move.destName);
        }
        if (entry.placed == TempFile::PlaceResult::kDestinationExists) {
            keptAny_ = true;
            out.Line(message::kFileExists);
            continue;
        }
        // Written to since it was placed: the copy is not the file, and it goes.
        if (const std::optional<CopyFailure> changed = ChangedSince(entry.move, entry.copy)) {
            TakeBack(i, true);
            ReportFailure(entry.move, *changed, out);
            return false;
        }
        if (unlink(entry.move.source.c_str()) != 0) {
            ReportFailure(entry.move, {message::kDeleteError, errno, true}, out);
            TakeBack(i + 1);  // the complete copy of this one stays
            return false;
        }
        entries_[i].moved = true;
        TakeOwnUnlink(i);
    }
    if (!end) {
        return true;
    }
    const Entry& failing = entries_[end->index];
    if (!failing.nameWritten) {
        out.Line(failing.move.destName);
    }
    TakeBack(end->index);
    ReportFailure(failing.move, end->failure, out);
    return false;
}

// The files after the one that ends the run stay at their sources. A copy that replaced a file
// stays as well when it is durable, as the file it replaced is gone either way, unless it is no
// longer the file.
void CopyBatch::TakeBack(std::size_t from, bool firstOutdated) {
    for (std::size_t i = from; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool replaced = entry.placed == TempFile::PlaceResult::kReplaced;
        const bool outdated = firstOutdated && i == from;
        if (IsInPlace(entry.placed) && (!replaced || !entry.durable || outdated)) {
            unlink(entry.move.dest->c_str());
        }
    }
}

}  // namespace mover
