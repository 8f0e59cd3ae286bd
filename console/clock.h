#pragma once

#include <cstdint>
#include <ctime>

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

// The broken-down time of a calendar time and its milliseconds.
inline LocalTime LocalTimeOf(const std::tm& tm, Millis time) {
    return LocalTime{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(time % 1000 / 10)};
}

}  // namespace console
