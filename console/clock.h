#pragma once

#include <cstdint>

namespace console {

// Milliseconds on a device's clock; only differences and the local-time breakdown mean anything.
using Millis = int64_t;

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

}  // namespace console
