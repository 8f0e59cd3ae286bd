/*
 * Gives a changed chart a last chance to reach the disk when a run fails, and reports in one
 * sentence where it went. RescueChangedChart tries the chart file, a copy beside it and a copy in
 * the home directory in turn, and stops at the first that works. A LedgerError on the way becomes
 * text, so that the reasons can be joined into the result.
 */
#include "ledger/data/chart_rescue.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ledger/data/chart_file.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"

namespace ledger {
namespace {

// The chart written whole under `path`, replacing an older saved copy; "" when done, else why not.
std::string WriteSavedCopy(const std::string& path, const std::string& bytes,
                           const FileAccess& mode) {
    try {
        std::string fresh = WriteTemporaryBeside(path, bytes, step::kSaveChart, mode);
        RenameIntoPlace(fresh, path, step::kSaveChart);
        SyncDirectoryOf(path);
        return "";
    } catch (const LedgerError& e) {
        return e.what();
    }
}

}  // namespace

std::string SavedChartPath(const std::string& chartPath, const std::string& user) {
    return chartPath + ".saved-" + user;
}

std::string UserName() {
    // The effective user's entry in the password database comes first; the USER variable and then
    // the bare number stand in for it.
    if (const passwd* entry = getpwuid(geteuid())) {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user && *user ? user : std::to_string(geteuid());
}

std::string RescueChangedChart(CompanyBooks& books, bool inPlaceFailed) {
    books.CloseAllFiles();
    if (!books.ChartChanged || books.readOnly) {
        return "";
    }
    std::string why = "the ChartFile could not be written";
    if (!inPlaceFailed) {
        try {
            SaveChart(books);
            // Cleared for a save in place alone; a chart kept as a copy still counts as changed.
            books.ChartChanged = false;
            return "the changed chart of accounts is saved in " + books.files.ChartFile;
        } catch (const LedgerError& e) {
            why = e.what();
        }
    }
    std::string chartPath;
    // A name that does not resolve is used as it stands, so the copies still get a path.
    if (!ResolveFileName(books.files.ChartFile, chartPath)) {
        chartPath = books.files.ChartFile;
    }
    std::string bytes = FormatChart(books.chart);
    // Taken once for the chart's path and used for both copies.
    FileAccess mode = AccessLike(chartPath);
    std::string beside = SavedChartPath(chartPath, UserName());
    std::string refusal = WriteSavedCopy(beside, bytes, mode);
    if (refusal.empty()) {
        return "the changed chart of accounts could not be saved in " + books.files.ChartFile +
               " (" + why + "); it is saved as " + beside;
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string inHome =
            SavedChartPath(std::string(home) + "/" + BaseNameOf(chartPath), UserName());
        if (WriteSavedCopy(inHome, bytes, mode).empty()) {
            return "the changed chart of accounts could not be saved in " + books.files.ChartFile +
                   " (" + why + ") nor beside it (" + refusal + "); it is saved as " + inHome;
        }
    }
    return "the changed chart of accounts is lost: it could not be saved in " +
           books.files.ChartFile + " (" + why + ") nor beside it (" + refusal + ")";
}

}  // namespace ledger
