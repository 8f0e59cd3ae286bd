#pragma once

#include <optional>
#include <string>

#include "ledger/data/company.h"

namespace ledger {

// Why this user could not keep the changes of a session on the loaded company, found before
// anything is changed: a directory that this user may not write (or a read-only file system),
// a sticky directory in which the company's files belong to another user (only their owner may
// replace them), or a transactions file this user may not write. Nothing when all is well.
std::optional<std::string> SavingRefusedFor(const CompanyBooks& books);

}  // namespace ledger
