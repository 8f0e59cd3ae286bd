/*
 * Finds the regular files that a mask matches and prints their names in cells of 13 columns. The
 * whole search is done before the first name is written, so a Failure leaves no partial listing.
 * Row breaks follow from the console's cursor column, not from a count of names.
 */
#include "nattern/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos/file_name.h"
#include "dos/wildcard.h"
#include "nattern/file_names.h"
#include "nattern/nattern_error.h"

namespace nattern {
namespace {

constexpr int kCell = 13;

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string ListingEntry(const std::string& name) {
    if (!dos::IsEightThree(name)) {
        // Rounds up to whole cells, less the one blank that the caller adds: 20 characters need
        // (20 + 1 + 12) / 13 = 2 cells, so the entry is 25 long.
        size_t cells = (name.size() + 1 + kCell - 1) / kCell;
        std::string entry = name;
        entry.resize(cells * kCell - 1, ' ');
        return entry;
    }
    const dos::NameFields fields = dos::SplitExtension(name);
    std::string entry(fields.name);
    entry.resize(8, ' ');
    entry += fields.extension.empty() ? ' ' : '.';
    entry += fields.extension;
    entry.resize(12, ' ');
    return entry;
}

std::vector<std::string> FindMatchingFiles(const std::string& mask) {
    // Tested first because PathOfName would report an empty name as a bad file name instead of a
    // file not found.
    if (mask.empty()) {
        throw Failure{error::kFileNotFound, "no file mask"};
    }
    std::string path = PathOfName(mask, false);
    size_t slash = path.find_last_of('/');
    // The slash stays on the directory, so that a mask like "/x" searches "/" and not an empty
    // path.
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // Names with a leading dot are passed over, "." and ".." among them. stat runs last,
            // just for names that match, and follows links, so a link to a regular file counts.
            if (name[0] != '.' && dos::MatchesWildcard(pattern, name) &&
                IsRegularFile(directory + "/" + name)) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    if (names.empty()) {
        throw Failure{error::kFileNotFound, "no file matches " + mask};
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteDirectoryListing(console::Console& con, const std::string& mask) {
    for (const std::string& name : FindMatchingFiles(mask)) {
        std::string entry = ListingEntry(name);
        int room = console::TextScreen::kColumns - con.Column() + 1;
        // A long name starts on a row of its own rather than being cut at the edge.
        if (con.Column() > 1 && static_cast<int>(entry.size()) > room) {
            con.screen().NewLine();
        }
        con.Write(entry);
        // With 80 columns, the fifth short name ends at column 65 and 64 + 13 = 77 leaves room for
        // another; the sixth ends at 78 and 90 does not.
        if (con.Column() - 1 + kCell < console::TextScreen::kColumns) {
            con.Write(" ");
        } else {
            con.screen().NewLine();
        }
    }
    // Ends a row that was left part full, without adding a blank row after a full one.
    if (con.Column() != 1) {
        con.screen().NewLine();
    }
}

}  // namespace nattern
