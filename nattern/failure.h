#pragma once

#include <string>

namespace nattern {

// An operation that failed, with the system's error number for it. The step that met it reports
// it with its own step number; `reason` is the platform's word for it, kept for standard error.
struct Failure {
    int code;
    std::string reason;
};

// The system's error number for an errno value.
int ErrorCodeOf(int error);

}  // namespace nattern
