/*
 * Kills the process with SIGKILL when LEDGER_CRASH_AFTER equals the name just reached.
 */
#include "ledger/data/crash_point.h"

#include <signal.h>

#include <cstdlib>

namespace ledger {

void CrashPoint(std::string_view name) {
    const char* wanted = std::getenv("LEDGER_CRASH_AFTER");
    if (wanted && name == wanted) {
        raise(SIGKILL);
    }
}

}  // namespace ledger
