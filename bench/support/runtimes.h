#pragma once
// Per-run wall times of a benchmark's step and the figures printed from
// them (mean and p99). Header only.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <numeric>
#include <ratio>
#include <utility>
#include <vector>

// The wall time in Unit (std::micro: us, std::milli: ms) of each of `count`
// runs of run(); stops at the first run that fails.
template <typename Unit>
std::vector<double> runTimes(int count, const std::function<bool()> &run)
{
    std::vector<double> result;
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            break;
        result.push_back(std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count());
    }
    return result;
}

// -1 for no runs, so a failed step shows in the table.
inline double meanOf(const std::vector<double> &values)
{
    return values.empty() ? -1 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// The value below which the fraction p (0..1) of the values lie; -1 for none.
inline double percentileOf(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

inline double p99Of(std::vector<double> values)
{
    return percentileOf(std::move(values), 0.99);
}
