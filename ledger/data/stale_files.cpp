/*
 * Clears the chart's directory of files whose names are a known stem, a dot and six letters or
 * digits. The stems are derived from the company's own file names, so files of other names are
 * passed over. One pass over the directory removes what it can, and the directory is synced once
 * at the end if anything went.
 */
#include "ledger/data/stale_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ledger/data/chart_rescue.h"
#include "ledger/data/file_services.h"
#include "ledger/data/period_close.h"

namespace ledger {
namespace {

constexpr size_t kSuffixLength = 6;  // the XXXXXX of mkstemp

// `name` is one of the stems, a dot and six letters or digits.
bool IsTemporaryOf(const std::string& name, const std::vector<std::string>& stems) {
    // Room for at least one stem character is needed: "X.ab12CD" has 8 characters, its dot is at 8
    // - 6 - 1 = 1 and its stem is "X". Without this test the subtraction below could wrap around.
    if (name.size() <= kSuffixLength + 1) {
        return false;
    }
    size_t dot = name.size() - kSuffixLength - 1;
    if (name[dot] != '.' || !std::all_of(name.begin() + static_cast<long>(dot) + 1, name.end(),
                                         [](unsigned char c) { return std::isalnum(c) != 0; })) {
        return false;
    }
    return std::find(stems.begin(), stems.end(), name.substr(0, dot)) != stems.end();
}

}  // namespace

void RemoveStaleTemporaries(const CompanyFiles& files) {
    std::string chartPath;
    std::string backupPath;
    if (!ResolveFileName(files.ChartFile, chartPath) ||
        !ResolveFileName(files.ChartBackupFile, backupPath)) {
        return;
    }
    std::string chart = BaseNameOf(chartPath);
    const std::vector<std::string> stems = {chart, BaseNameOf(PostedChartPath(chart)),
                                            BaseNameOf(SavedChartPath(chart, UserName())),
                                            BaseNameOf(backupPath)};
    // The files of the family itself are never taken for temporaries.
    const std::vector<std::string> kept = {BaseNameOf(PostedChartPath(chart))};
    std::string directory = DirectoryOf(chartPath);
    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        return;
    }
    bool removed = false;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsTemporaryOf(name, stems) ||
            std::find(kept.begin(), kept.end(), name) != kept.end()) {
            continue;
        }
        // The name is appended as it is, so the directory must come with its closing slash.
        std::string path = directory + name;
        struct stat st {};
        // lstat reports a link as a link, so S_ISREG leaves it alone. A failed unlink is passed
        // over and the loop goes on.
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) {
            removed = true;
        }
    }
    closedir(dir);
    if (removed) {
        SyncDirectoryOf(chartPath);
    }
}

}  // namespace ledger
