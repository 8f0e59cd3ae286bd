/*
 * Turns names with drive letters into host paths through a table filled at construction and only
 * read afterwards. Its keys must be upper case, as DriveLetter returns them, so that "c:" and "C:"
 * find the same entry. A name without a letter skips the table and only has its separators
 * changed.
 */
#include "mover/drive_map.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "mover/dos_path.h"

namespace mover {

namespace {

bool IsDirectory(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DriveMap DriveMap::FromEnvironment() {
    std::map<char, std::string> directories;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string setting = std::string("DRIVE_") + letter;
        const char* directory = std::getenv(setting.c_str());
        if (directory != nullptr && *directory != '\0' && IsDirectory(directory)) {
            directories.emplace(letter, directory);
        }
    }
    return DriveMap(std::move(directories));
}

DriveMap::DriveMap(std::map<char, std::string> directories)
    : directories_(std::move(directories)) {}

bool DriveMap::IsValidDriveOf(std::string_view name) const {
    const std::optional<char> letter = DriveLetter(name);
    return !letter || directories_.contains(*letter);
}

std::optional<std::string> DriveMap::HostPath(std::string_view name) const {
    std::string path;
    if (const std::optional<char> letter = DriveLetter(name)) {
        const auto it = directories_.find(*letter);
        if (it == directories_.end()) {
            return std::nullopt;
        }
        path = it->second;
        name.remove_prefix(2);
        // Separators after the colon add nothing: with C as /srv, both "c:\a\b" and "c:a\b" become
        // /srv/a/b.
        while (!name.empty() && IsSeparator(name.front())) {
            name.remove_prefix(1);
        }
        // A bare "c:" stays the directory as it was set, and one that ends in "/" gets no second
        // slash.
        if (!name.empty() && !path.ends_with('/')) {
            path += '/';
        }
    }
    for (const char c : name) {
        path += c == '\\' ? '/' : c;
    }
    return path;
}

}  // namespace mover
