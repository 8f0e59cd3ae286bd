#include "ledger/data/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ledger/data/ledger_error.h"

namespace ledger {

int ErrorNumberFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return error::kFileNotFound;
        case ENOSPC:
        case EDQUOT:
            return error::kDiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return error::kWriteProtected;
        case EMFILE:
        case ENFILE:
            return error::kTooManyFiles;
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
            return error::kBadFileName;
        case EBADF:
            return error::kBadFileNumber;
        case EEXIST:
            return error::kFileAlreadyExists;
        case ENOMEM:
            return error::kOutOfMemory;
        case ENXIO:
        case ENODEV:
            return error::kDeviceUnavailable;
        default:
            return error::kDeviceIoError;
    }
}

std::string_view DirectoryPart(std::string_view formed) {
    size_t cut = formed.find_last_of("\\/");
    if (cut != std::string_view::npos) {
        return formed.substr(0, cut + 1);
    }
    if (formed.size() >= 2 && formed[1] == ':') {
        return formed.substr(0, 2);
    }
    return {};
}

namespace {

// The name in `directory` equal to `name` but for letter case, or `name` itself.
std::string MatchLetterCase(const std::string& directory, const std::string& name) {
    std::string full = directory.empty() ? name : directory + "/" + name;
    if (access(full.c_str(), F_OK) == 0) {
        return full;
    }
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) {
        return full;
    }
    std::string found = full;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = directory.empty() ? entry->d_name : directory + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

bool ResolveFileName(std::string_view formed, std::string& path) {
    std::string name(formed);
    std::string prefix;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        std::string setting = "DRIVE_";
        setting += static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        const char* root = std::getenv(setting.c_str());
        if (!root || !*root) {
            return false;
        }
        prefix = root;
        name = name.substr(2);
    }
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    size_t cut = name.find_last_of('/');
    std::string directory = cut == std::string::npos ? "" : name.substr(0, cut);
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!prefix.empty()) {
        directory = directory.empty() ? prefix : prefix + "/" + directory;
    } else if (cut != std::string::npos && directory.empty()) {
        directory = "/";
    }
    path = MatchLetterCase(directory, base);
    return true;
}

std::string ResolvedFileName(std::string_view formed, int step) {
    std::string path;
    if (!ResolveFileName(formed, path)) {
        throw LedgerError(error::kDeviceUnavailable, step,
                          std::string(formed) + ": the drive is not mapped");
    }
    return path;
}

void FailWithErrno(int step, const std::string& file, const std::string& what) {
    int saved = errno;
    throw LedgerError(ErrorNumberFromErrno(saved), step,
                      file + ": " + what + ": " + std::strerror(saved));
}

void RenameReplacing(const std::string& from, const std::string& to, int step) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return;
    }
    if (std::remove(to.c_str()) != 0 && errno != ENOENT) {
        FailWithErrno(step, to, "cannot delete it to make room");
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        FailWithErrno(step, from, "cannot rename it to " + to);
    }
}

std::string WriteTemporaryBeside(const std::string& path, std::string_view bytes, int step) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        throw LedgerError(ErrorNumberFromErrno(errno), step,
                          path + ": cannot create a new copy: " + std::strerror(errno));
    }
    std::string temporary(name.data());
    auto fail = [&](const char* what) {
        int saved = errno;
        close(fd);
        unlink(temporary.c_str());
        throw LedgerError(ErrorNumberFromErrno(saved), step,
                          path + ": " + what + ": " + std::strerror(saved));
    };
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write");
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) {
        fail("cannot write");
    }
    if (close(fd) != 0) {
        int saved = errno;
        unlink(temporary.c_str());
        throw LedgerError(ErrorNumberFromErrno(saved), step,
                          path + ": cannot write: " + std::strerror(saved));
    }
    return temporary;
}

void SyncDirectoryOf(const std::string& path) {
    size_t cut = path.find_last_of('/');
    std::string directory = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace ledger

namespace ledger {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int saved = errno;
            close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

}  // namespace ledger
