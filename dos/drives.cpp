/*
 * Turns names that may start with a drive letter into host paths. The environment and the disk are
 * looked at on each call and nothing is cached. IsValidDriveOf and HostPath both ask
 * DriveDirectory, so they share one idea of a valid drive. FindInAnyCase is a separate step that
 * works on a finished host path and knows nothing of drive letters.
 */
#include "dos/drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

#include "dos/file_name.h"
#include "dos/letter_case.h"

namespace dos {

namespace {

bool IsDirectory(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> DriveDirectory(char letter) {
    if (!IsLetter(letter)) {
        return std::nullopt;
    }
    const std::string setting = std::string("DRIVE_") + ToUpper(letter);
    const char* directory = std::getenv(setting.c_str());
    if (directory == nullptr || *directory == '\0' || !IsDirectory(directory)) {
        return std::nullopt;
    }
    return directory;
}

bool IsValidDriveOf(std::string_view name) {
    const std::optional<char> letter = DriveLetter(name);
    return !letter || DriveDirectory(*letter);
}

std::optional<std::string> HostPath(std::string_view name) {
    std::string path;
    if (const std::optional<char> letter = DriveLetter(name)) {
        std::optional<std::string> directory = DriveDirectory(*letter);
        if (!directory) {
            return std::nullopt;
        }
        path = std::move(*directory);
        name.remove_prefix(2);
        // B:\SUB and B:SUB give the same path, as leading separators are dropped.
        while (!name.empty() && IsSeparator(name.front())) {
            name.remove_prefix(1);
        }
        // B: alone gives the bare directory, and a setting that ends in / gets no second one.
        if (!name.empty() && !path.ends_with('/')) {
            path += '/';
        }
    }
    return path + WithSlashes(name);
}

std::string FindInAnyCase(const std::string& path) {
    if (Exists(path)) {
        return path;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string leaf = path.substr(directory.size());
    if (leaf.empty()) {
        return path;
    }
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) {
        return path;
    }
    std::string found = path;
    // readdir promises no order, so among several matches the first one read wins.
    while (const dirent* entry = readdir(dir)) {
        if (EqualIgnoringCase(entry->d_name, leaf)) {
            found = directory + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace dos
