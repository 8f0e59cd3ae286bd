#pragma once

#include <string_view>

namespace ledger {

// A named point between two steps of a change to the company files. When LEDGER_CRASH_AFTER
// names it, the process kills itself there, as a power cut or kill -9 would, so that the tests
// of the real program can check what each such end leaves on disk.
void CrashPoint(std::string_view name);

}  // namespace ledger
