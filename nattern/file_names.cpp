#include "nattern/file_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>

#include "nattern/nattern_error.h"

namespace nattern {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of the directory whose name is `leaf` but for letter case, or `leaf` itself.
std::string FindIgnoringCase(const std::string& directory, const std::string& leaf) {
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) {
        return leaf;
    }
    std::string found = leaf;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, leaf.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

std::string DriveDirectory(char letter) {
    char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
    std::string setting = std::string("DRIVE_") + upper;
    const char* directory = std::getenv(setting.c_str());
    return directory ? directory : "";
}

std::string PathOfName(const std::string& name, bool existing) {
    for (char c : name) {
        auto code = static_cast<uint8_t>(c);
        if (code < 32 || code == 127) {
            throw Failure{error::kBadFileName, "a file name cannot hold control characters"};
        }
    }
    std::string path = name;
    bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                    ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (hasDrive) {
        std::string directory = DriveDirectory(path[0]);
        if (directory.empty()) {
            throw Failure{error::kDiskNotReady, std::string("drive ") + path[0] +
                                                    ": is not mapped (DRIVE_" +
                                                    static_cast<char>(path[0] & ~0x20) + ")"};
        }
        path = directory + "/" + path.substr(2);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    size_t slash = path.find_last_of('/');
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty()) {
        throw Failure{error::kBadFileName, "no file name"};
    }
    if (!existing || Exists(path)) {
        return path;
    }
    std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return directory + FindIgnoringCase(directory, leaf);
}

}  // namespace nattern
