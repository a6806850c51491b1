#pragma once
// Google Benchmark's time per item of a pass (a block, a request pair, a
// copy) as a counter beside the time per pass. Header only: the benchmarks
// that use it link Google Benchmark, the others need not.

#include <benchmark/benchmark.h>

#include <cstddef>

inline void setPerItem(benchmark::State &state, std::size_t items, const char *name = "ns/block")
{
    state.counters[name] = benchmark::Counter(double(state.iterations()) * double(items),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
