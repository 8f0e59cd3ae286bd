/*
 * Asks the file system, before a session starts, whether its changes could be kept, and returns
 * the first obstacle as a sentence to show. The checks narrow down: the chart's directory, then
 * who owns the files in it, then the transactions file.
 */
#include "ledger/data/sharing_check.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "ledger/data/file_services.h"

namespace ledger {
namespace {

// A file there that this user does not own, in a sticky directory this user does not own
// either: a rename over it is refused.
bool OwnedByAnother(const std::string& formed, const struct stat& directory) {
    std::string path;
    struct stat st {};
    uid_t self = geteuid();
    // In a sticky directory root, the directory's owner and the file's owner may replace an entry,
    // so each is ruled out in turn. lstat looks at the entry itself, which is what a rename
    // replaces; an absent file belongs to nobody and passes.
    return (directory.st_mode & S_ISVTX) && self != 0 && directory.st_uid != self &&
           ResolveFileName(formed, path) && lstat(path.c_str(), &st) == 0 && st.st_uid != self;
}

}  // namespace

std::optional<std::string> SavingRefusedFor(const CompanyBooks& books) {
    const CompanyFiles& files = books.files;
    std::string chartPath;
    if (!ResolveFileName(files.ChartFile, chartPath)) {
        return std::nullopt;
    }
    std::string directory = DirectoryOf(chartPath);
    struct statvfs volume {};
    // A failed statvfs decides nothing: access then has the last word.
    if ((statvfs(directory.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY)) ||
        access(directory.c_str(), W_OK) != 0) {
        return books.CompanyName + "'s directory is read-only for you: changes cannot be saved";
    }
    struct stat dir {};
    if (stat(directory.c_str(), &dir) == 0) {
        for (const std::string* file :
             {&files.ChartFile, &files.ChartBackupFile, &files.TransactionsArchiveFile}) {
            if (OwnedByAnother(*file, dir)) {
                return books.CompanyName +
                       "'s files belong to another user here: changes cannot be saved";
            }
        }
    }
    std::string transactionsPath;
    // An absent transactions file is no obstacle, so existence is asked before permission.
    if (ResolveFileName(files.TransactionsFile, transactionsPath) &&
        access(transactionsPath.c_str(), F_OK) == 0 &&
        access(transactionsPath.c_str(), W_OK) != 0) {
        return files.TransactionsFile + " is read-only for you: no journal line can be written";
    }
    return std::nullopt;
}

}  // namespace ledger
