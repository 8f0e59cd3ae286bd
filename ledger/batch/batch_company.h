#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ledger/data/company.h"

namespace ledger::batch {

// A failure of a run without the screen, in one line that names the file.
struct BatchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads the company for reading, as start-up loads it for a session, and refuses what start-up
// refuses: a missing control file or chart, a company in a session, a chart out of balance.
// With `closed`, the books are that period as its close found them, from the history.
void LoadBooksForReading(CompanyBooks& books, const std::string& company,
                         const std::optional<std::string>& closed = std::nullopt);

}  // namespace ledger::batch
