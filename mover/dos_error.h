#pragma once

#include "dos/error_numbers.h"

namespace mover {

// The system's service codes, the ones the move flow tells apart.
using DosError = dos::ServiceCode;

// What a call answered: the system's code, and the errno behind a failure (0 when it worked).
struct SystemAnswer {
    DosError code = DosError::kNone;
    int err = 0;
};

SystemAnswer AnswerFromErrno(int err);

}  // namespace mover
