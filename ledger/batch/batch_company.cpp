#include "ledger/batch/batch_company.h"

#include "ledger/frame/startup.h"

namespace ledger::batch {

void LoadBooksForReading(CompanyBooks& books, const std::string& company) {
    CompanyFiles files = CompanyFiles::For(company);
    double openingTotal = 0;
    try {
        openingTotal = LoadCompanyForReading(books, company);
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
