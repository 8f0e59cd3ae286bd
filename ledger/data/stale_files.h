#pragma once

#include "ledger/data/company.h"

namespace ledger {

// Under the company's lock at start-up: removes the temporary files that a run of this company
// ended in the middle of a save left beside its files (the chart's new copy, the posted chart's
// and the saved copy's, the backup's link), named as mkstemp names them. Only plain files go,
// never through a link; a file that this user may not remove stays.
void RemoveStaleTemporaries(const CompanyFiles& files);

}  // namespace ledger
