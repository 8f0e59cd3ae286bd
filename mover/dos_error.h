#pragma once

namespace mover {

// The system's error codes, the ones the move flow tells apart.
enum class DosError {
    kNone = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kNotSameDevice = 17,
    kWriteProtected = 19,
    kGeneralFailure = 31,
};

// The one place where this system's errno values become the system's codes.
DosError DosErrorFromErrno(int err);

// What a call answered: the system's code, and the errno behind a failure (0 when it worked).
struct SystemAnswer {
    DosError code = DosError::kNone;
    int err = 0;
};

SystemAnswer AnswerFromErrno(int err);

}  // namespace mover
