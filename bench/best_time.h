#pragma once

#include <chrono>
#include <functional>

namespace bench {

// The best wall-clock time of `rounds` runs, in milliseconds.
inline double BestMilliseconds(int rounds, const std::function<void()>& run) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (round == 0 || took.count() < best) {
            best = took.count();
        }
    }
    return best;
}

}  // namespace bench
