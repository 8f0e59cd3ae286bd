/*
 * Pairs an errno with the service code derived from it, keeping both.
 */
#include "mover/dos_error.h"

namespace mover {

SystemAnswer AnswerFromErrno(int err) {
    return {dos::ServiceCodeOf(err), err};
}

}  // namespace mover
