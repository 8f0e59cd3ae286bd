#pragma once

#include "nattern/flow.h"
#include "nattern/nattern_error.h"
#include "nattern/nattern_run.h"

namespace nattern {

// The program's one answer to a failing step: on with the next step, to the menu, or to the end
// of the program.
Flow GeneralErrorReport(Nattern& n, int code, int step);

// Runs one step that can fail; a failure goes to the general report under the step's number.
// A step that failed produced nothing: what it was to set keeps the value it had.
template <typename Step>
Flow Attempt(Nattern& n, int step, Step run) {
    try {
        run();
        return Flow::GoOn();
    } catch (const Failure& failure) {
        return GeneralErrorReport(n, failure.code, step);
    }
}

}  // namespace nattern
