#include "nattern/nattern_error.h"

#include "dos/error_numbers.h"

namespace nattern {

int ErrorCodeOf(int errnoValue) {
    int code = dos::ErrorNumberOf(errnoValue);
    // 68 ends the run with the adapter message, so it stays the missing adapter's: a file name
    // that is a device or a FIFO without its other end is a device error here.
    return code == error::kDeviceUnavailable ? error::kDeviceIoError : code;
}

}  // namespace nattern
