/*
 * Loads a company's books for a run without the screen and turns the loader's refusals into
 * one-line BatchFailure messages. LoadBooksForReading takes either the current books or, through
 * ClosedPeriodFiles, a period from the history. Both ways end in the same balance check.
 */
#include "ledger/batch/batch_company.h"

#include "ledger/data/period_history.h"
#include "ledger/frame/startup.h"

namespace ledger::batch {
namespace {

// The files of the closed period, checked as far as the loader does not check them.
CompanyFiles ClosedPeriodFiles(const CompanyFiles& files, const std::string& company,
                               const std::string& entry) {
    std::optional<ClosedPeriod> period = FindClosedPeriod(files, entry);
    if (!period) {
        throw BatchFailure(files.historyFolder + ": no closed period " + entry +
                           " (ledger --history " + company + " lists them)");
    }
    // This comes before the load, so an exception from here leaves the caller's books untouched.
    CheckKeptRecords(period->files.TransactionsFile);
    return period->files;
}

}  // namespace

void LoadBooksForReading(CompanyBooks& books, const std::string& company,
                         const std::optional<std::string>& closed) {
    CompanyFiles files = CompanyFiles::For(company);
    double openingTotal = 0;
    try {
        if (closed) {
            CompanyFiles period = ClosedPeriodFiles(files, company, *closed);
            // Only the chart path is replaced, so that the balance message names the period's
            // chart while the in-use message still names the company's own control file.
            files.ChartFile = period.ChartFile;
            openingTotal = LoadClosedPeriodForReading(books, company, period);
        } else {
            openingTotal = LoadCompanyForReading(books, company);
        }
    } catch (const CompanyInUse&) {
        throw BatchFailure(files.ControlFile + ": the company is in use by a session");
    } catch (const ControlFileMissing& missing) {
        throw BatchFailure(std::string(missing.what()) + " (the control file)");
    } catch (const ChartFileMissing& missing) {
        throw BatchFailure(std::string(missing.what()) + " (the chart of accounts)");
    }
    if (openingTotal != 0) {
        throw BatchFailure(OutOfBalanceProblem(files.ChartFile, openingTotal));
    }
}

}  // namespace ledger::batch
