#pragma once
// The benchmarks count instructions by running themselves again under
// callgrind with --counted, collection off but around the loops they count.

#include <valgrind/callgrind.h>

#include <QtGlobal>

#include <cstddef>
#include <string>
#include <vector>

// Runs `self --counted` under callgrind; the total instructions of each of
// the first `dumps` dumps, in order, -1 where a dump is missing. Empty, and
// "callgrind: not run" printed, when valgrind did not run or failed.
std::vector<qlonglong> callgrindTotals(const char *self, int dumps);

// One dump over `cycles` calls of step(i), collection on around the loop only.
// With a name the dump is marked with it.
template <typename Step>
void callgrindCount(int cycles, Step step, const char *name = nullptr)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < cycles; ++i)
        step(i);
    CALLGRIND_TOGGLE_COLLECT;
    if (name) {
        CALLGRIND_DUMP_STATS_AT(name);
    } else {
        CALLGRIND_DUMP_STATS;
    }
}

// callgrindTotals() for one dump a name, printed a line each as "callgrind
// <name> <n> instructions per <per>", n the dump's total over `cycles` (-1
// where it is missing), the names padded to the longest.
void printCallgrindCounts(const char *self, const std::vector<std::string> &names, int cycles,
                          const char *per = "cycle");

template <std::size_t N>
void printCallgrindCounts(const char *self, const char *const (&names)[N], int cycles, const char *per = "cycle")
{
    printCallgrindCounts(self, std::vector<std::string>(names, names + N), cycles, per);
}
