#pragma once

// The spread of a figure over the rounds of a benchmark: its smallest, median and largest value,
// printed as "min / median / max".

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// "  <label> 1.23 / 1.40 / 1.71 <unit>"
inline void printSpread(const char* label, const std::vector<double>& values, const char* unit = "")
{
    const Spread spread = spreadOf(values);
    std::printf("  %-58s %7.2f / %7.2f / %7.2f %s\n", label, spread.min, spread.median, spread.max, unit);
}

} // namespace bench
