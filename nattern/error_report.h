#pragma once

#include "nattern/nattern_error.h"
#include "nattern/nattern_run.h"

namespace nattern {

// The program's one answer to a failing step. It returns to carry on with the next step, or
// leaves for the menu (MenuRequested) or the end of the program (EndRequested).
void GeneralErrorReport(Nattern& n, int code, int step);

// Runs one step that can fail; a failure goes to the general report under the step's number.
// False when the step failed and the report let the program carry on.
template <typename Step>
bool Attempt(Nattern& n, int step, Step run) {
    try {
        run();
        return true;
    } catch (const Failure& failure) {
        GeneralErrorReport(n, failure.code, step);
        return false;
    }
}

}  // namespace nattern
