#include "ledger/data/company.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ledger/data/chart_file.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {

CompanyFiles CompanyFiles::For(std::string_view companyName) {
    std::string directory(DirectoryPart(companyName));
    std::string base(companyName.substr(directory.size()));
    std::string name(companyName);
    std::string backupBase = directory + "~" + base.substr(0, 7);
    return CompanyFiles{name + ".GL1", name + ".GL2", name + ".GL3", backupBase + ".GL2",
                        backupBase + ".GL3"};
}

int IndexEntry::AccountPart() const {
    return static_cast<int>(NumberAtStart(key.substr(0, 4)));
}

namespace {

constexpr size_t kMaxTitleLength = 255;

std::string ReadCompanyTitle(const std::string& controlFile) {
    std::string path;
    std::string bytes;
    if (!ResolveFileName(controlFile, path) || !ReadWholeFile(path, bytes)) {
        throw ControlFileMissing(controlFile + ": " + std::strerror(errno));
    }
    if (bytes.empty() || bytes[0] == 0x1A) {
        throw LedgerError(error::kReadPastEnd, step::kReadControlFile,
                          controlFile + ": the file is empty; its first line is the title");
    }
    std::string title = bytes.substr(0, bytes.find_first_of("\r\n\x1A"));
    if (title.size() > kMaxTitleLength) {
        title.resize(kMaxTitleLength);
    }
    return title;
}

ChartOfAccounts ReadChart(const std::string& chartFile) {
    std::string path;
    std::string bytes;
    if (!ResolveFileName(chartFile, path)) {
        throw ChartFileMissing(chartFile + ": the drive is not mapped");
    }
    if (!ReadWholeFile(path, bytes)) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw ChartFileMissing(chartFile + ": " + std::strerror(errno));
        }
        FailWithErrno(step::kReadChartFile, chartFile, "cannot read");
    }
    return ParseChart(bytes, chartFile);
}

}  // namespace

double LoadCompany(CompanyBooks& books, std::string_view companyName) {
    CompanyFiles files = CompanyFiles::For(companyName);
    std::string title = ReadCompanyTitle(files.ControlFile);
    ChartOfAccounts chart = ReadChart(files.ChartFile);
    double total = 0;
    for (const Account& account : chart.accounts) {
        total += account.Balance;
    }
    books.CompanyName = std::string(companyName);
    books.CompanyTitle = std::move(title);
    books.files = std::move(files);
    books.chart = std::move(chart);
    return total;
}

void SaveChart(CompanyBooks& books) {
    books.CloseAllFiles();
    std::string chartPath = ResolvedFileName(books.files.ChartFile, step::kSaveChart);
    std::string backupPath = ResolvedFileName(books.files.ChartBackupFile, step::kSaveChart);
    std::string fresh = WriteTemporaryBeside(chartPath, FormatChart(books.chart), step::kSaveChart);
    try {
        RenameReplacing(chartPath, backupPath, step::kBackupChart);
    } catch (...) {
        std::remove(fresh.c_str());
        throw;
    }
    if (std::rename(fresh.c_str(), chartPath.c_str()) != 0) {
        FailWithErrno(step::kSaveChart, books.files.ChartFile, "cannot put the new chart in place");
    }
    SyncDirectoryOf(chartPath);
}

}  // namespace ledger
