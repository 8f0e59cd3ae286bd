#pragma once

#include "nattern/nattern_run.h"

namespace nattern {

// A pause of about that many milliseconds on the clock; keys typed meanwhile wait to be read.
inline void DelayMs(Nattern& n, int milliseconds) {
    n.con.SleepFor(milliseconds);
}

}  // namespace nattern
