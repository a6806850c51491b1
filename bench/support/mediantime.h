#pragma once
// The file benchmarks' figure: the median wall time of a few runs of the
// same work, which load from elsewhere moves less than the mean. Header only.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ratio>
#include <vector>

// The median of `runs` wall times of run(), in Unit (std::milli: ms), by
// default nanoseconds.
template <typename Unit = std::nano, typename Run>
double medianTime(int runs, Run run)
{
    std::vector<double> times;
    times.reserve(std::size_t(runs));
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[std::size_t(runs / 2)];
}

// The mean wall time of run() in Unit, after one warm-up run, over at least
// one second and three runs.
template <typename Unit = std::nano, typename Run>
double meanTime(Run run)
{
    run();
    const auto start = std::chrono::steady_clock::now();
    int runs = 0;
    do {
        run();
        ++runs;
    } while (runs < 3 || std::chrono::steady_clock::now() - start < std::chrono::seconds(1));
    return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count() / runs;
}
