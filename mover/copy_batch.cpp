#include "mover/copy_batch.h"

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

std::optional<CopyFailure> CopyBatch::Add(const FileMove& move, bool name_written) {
    ReadyCopy ready;
    if (std::optional<CopyFailure> failure = PrepareCopy(move, may_replace_(move), watch_, ready)) {
        return failure;
    }
    bytes_ += ready.size;
    entries_.push_back(Entry{move, std::move(ready), name_written, std::nullopt, true});
    return std::nullopt;
}

bool CopyBatch::Full() const {
    return entries_.size() >= kMaxFiles || bytes_ >= kMaxBytes;
}

bool CopyBatch::Settle(MessageWriter& out) {
    std::optional<RunEnd> end;
    SyncFileSystems(end);
    PlaceCopies(end);
    SyncDirectories(end);
    const bool goes_on = Finish(end, out);
    entries_.clear();
    watch_.Clear();
    bytes_ = 0;
    return goes_on;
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
        entry.placed = entry.copy.temp->Place(*entry.move.dest, may_replace_(entry.move));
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
    std::map<std::string, std::size_t> first_in;
    for (std::size_t i = 0; i < Limit(end); ++i) {
        if (IsInPlace(entries_[i].placed)) {
            first_in.emplace(entries_[i].copy.temp->directory(), i);
        }
    }
    for (const auto& [directory, first] : first_in) {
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
        if (!entry.name_written) {
            out.Line(entry.move.dest_name);
        }
        if (entry.placed == TempFile::PlaceResult::kDestinationExists) {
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
    }
    if (!end) {
        return true;
    }
    const Entry& failing = entries_[end->index];
    if (!failing.name_written) {
        out.Line(failing.move.dest_name);
    }
    TakeBack(end->index);
    ReportFailure(failing.move, end->failure, out);
    return false;
}

// The files after the one that ends the run stay at their sources. A copy that replaced a file
// stays as well when it is durable, as the file it replaced is gone either way, unless it is no
// longer the file.
void CopyBatch::TakeBack(std::size_t from, bool first_outdated) {
    for (std::size_t i = from; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool replaced = entry.placed == TempFile::PlaceResult::kReplaced;
        const bool outdated = first_outdated && i == from;
        if (IsInPlace(entry.placed) && (!replaced || !entry.durable || outdated)) {
            unlink(entry.move.dest->c_str());
        }
    }
}

}  // namespace mover
