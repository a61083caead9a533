#pragma once

// The best of a few runs of some work, in milliseconds: the figure least disturbed by the rest of
// the machine.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <class Work>
double bestMs(int repetitions, Work work)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

} // namespace bench
