#include "mover/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos/drives.h"
#include "dos/file_name.h"
#include "dos/wildcard.h"

namespace mover {

namespace {

// A name that starts with "." is hidden from a wildcard, as the shell hides it, unless the
// pattern starts with "." too; typed whole, it is found.
bool IsHiddenFrom(std::string_view mask, std::string_view name) {
    return name.starts_with('.') && dos::HasWildcards(mask) && !mask.starts_with('.');
}

bool IsNormalEntry(DIR* directory, const dirent& entry) {
    if (entry.d_type == DT_REG || entry.d_type == DT_LNK) {
        return true;
    }
    if (entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat info {};
    return fstatat(dirfd(directory), entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

std::vector<std::string> MatchingNames(const std::string& path, std::string_view mask) {
    std::vector<std::string> names;
    DIR* directory = opendir(path.empty() ? "." : path.c_str());
    if (directory == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(directory)) {
        if (!IsHiddenFrom(mask, entry->d_name) && IsNormalEntry(directory, *entry) &&
            dos::MatchesWildcard(mask, entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(directory);
    return names;
}

// A name typed without wildcards means that file when it exists as typed; names that differ
// only in letter case stand in for it when it does not.
void PreferExactName(std::vector<std::string>& names, std::string_view mask) {
    if (!dos::HasWildcards(mask) && std::find(names.begin(), names.end(), mask) != names.end()) {
        names.assign(1, std::string(mask));
    }
}

}  // namespace

std::optional<std::string> DirectorySearch::FindFirst(std::string_view pattern) {
    names_.clear();
    next_ = 0;
    const std::string_view prefix = dos::DirectoryPrefix(pattern);
    const std::string_view mask = pattern.substr(prefix.size());
    const std::optional<std::string> directory = dos::HostPath(prefix);
    if (!directory) {
        return std::nullopt;
    }
    names_ = MatchingNames(*directory, mask);
    PreferExactName(names_, mask);
    std::sort(names_.begin(), names_.end());
    return FindNext();
}

std::optional<std::string> DirectorySearch::FindNext() {
    if (next_ >= names_.size()) {
        return std::nullopt;
    }
    return names_[next_++];
}

}  // namespace mover
