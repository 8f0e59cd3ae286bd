#pragma once

#include "console/console.h"

namespace nattern {

// A pause of about that many milliseconds on the clock; keys typed meanwhile wait to be read.
inline void DelayMs(console::Console& con, int milliseconds) {
    con.SleepFor(milliseconds);
}

}  // namespace nattern
