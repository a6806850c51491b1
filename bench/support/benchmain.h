#pragma once
// The main of a benchmark that counts instructions under callgrind and times
// with Google Benchmark. Header only: BenchSupport does not link Google
// Benchmark, the benchmarks that include this do.

#include <benchmark/benchmark.h>

#include <cstring>
#include <type_traits>

// Run again as `self --counted` (under callgrind): the counted loops alone,
// their exit code returned. Otherwise printCounts(self) prints the counts,
// Google Benchmark runs, then after() prints what the benchmark shows beside
// them; its exit code where it gives one, else 0.
template <typename Counted, typename PrintCounts, typename After>
int runCountedOrBenchmarks(int &argc, char **argv, Counted counted, PrintCounts printCounts, After after)
{
    if (argc > 1 && std::strcmp(argv[1], "--counted") == 0)
        return counted();
    printCounts(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if constexpr (std::is_void_v<decltype(after())>) {
        after();
        return 0;
    } else {
        return after();
    }
}

template <typename Counted, typename PrintCounts>
int runCountedOrBenchmarks(int &argc, char **argv, Counted counted, PrintCounts printCounts)
{
    return runCountedOrBenchmarks(argc, argv, counted, printCounts, [] {});
}
