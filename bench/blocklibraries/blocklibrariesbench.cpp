// What a cycle of the time, limit and debug blocks costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of each of the 19 types; then Google Benchmark over a mixed
// program of LAG1, FILT, LIMIT, EQUAL and FORCEA at N = 1,000 and
// 10 N = 10,000 instances, DELA2 and ALARML apart (at 100 and 1,000: they are
// over a kilobyte each and the pool is 2 MiB), and TIMER and TIME2 apart
// (each cycle includes the runtime's one clock stamp they read). Last, scipy's
// lfilter time per sample over 10,000 and 100,000 samples in the same run.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"
#include "pythonpeer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
constexpr int ForceA = 953;
const int allTypes[] = {50, 51, 52, 53, 54, 55, 67, 70, 40, 41, 42, 43, 44, 45, 301, 951, 952, 953, 954};

// The three libraries loaded by the loader's rules, in an arena of their own.
BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime(
        {ZEB_PLUGIN_DIR "/libBlocksTime.so", ZEB_PLUGIN_DIR "/libBlocksLimit.so", ZEB_PLUGIN_DIR "/libBlocksDebug.so"},
        100);
    return *r;
}

void connect(int dst, int input, int src, int output) { runtime().connect(dst, input, src, output); }

// FORCEA forced to a value: force at 20, value at 24.
void force(int number, float value)
{
    char *b = runtime().instances[std::size_t(number)];
    const std::int16_t on = 1;
    std::memcpy(b + 20, &on, 2);
    std::memcpy(b + 24, &value, 4);
}

// Groups of FORCEA, LAG1, FILT, LIMIT, EQUAL; each group reads the one before.
BlockProgram layoutMix(int instances)
{
    std::vector<int> types;
    const int pattern[] = {ForceA, 52, 55, 44, 42};
    for (int i = 0; i < instances; ++i)
        types.push_back(pattern[i % 5]);
    runtime().layout(types);
    for (int g = 0; g * 5 < instances; ++g) {
        const int base = g * 5 + 1;
        if (g)
            connect(base, 0, base - 3, 0); // FORCEA.x <- FILT.Y1 of the group before
        if (base + 1 <= instances)
            connect(base + 1, 1, base, 0); // LAG1.X1 <- FORCEA.y
        if (base + 2 <= instances)
            connect(base + 2, 1, base + 1, 0); // FILT.X1 <- LAG1.Y1
        if (base + 3 <= instances)
            connect(base + 3, 0, base + 2, 0); // LIMIT.X <- FILT.Y1
        if (base + 4 <= instances) {
            connect(base + 4, 0, base + 2, 0); // EQUAL.X1 <- FILT.Y1
            connect(base + 4, 1, base + 1, 0); // EQUAL.X2 <- LAG1.Y1
        }
    }
    const BlockProgram p = runtime().initAll();
    force(1, 5.0f); // the first FORCEA drives the chain
    return p;
}

// One type, each instance's float inputs on a FORCEA at the front.
BlockProgram layoutSingle(int type, int instances)
{
    std::vector<int> types{ForceA};
    types.insert(types.end(), std::size_t(instances), type);
    runtime().layout(types);
    const BlockTypeEntry *e = blockFindType(runtime().registry, type);
    for (int n = 2; n <= instances + 1; ++n)
        for (int i = 0; i < e->inputCount; ++i)
            if (blockValueType(e->inputs[i].flags) == BlockTypeFloat)
                connect(n, i, 1, 0);
    return runtime().initAll();
}

void BM_Mix(benchmark::State &state)
{
    const BlockProgram p = layoutMix(int(state.range(0)));
    for (auto _ : state)
        runtime().cycle(p);
    setPerItem(state, p.size());
}

void BM_Type(benchmark::State &state)
{
    const BlockProgram p = layoutSingle(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        runtime().cycle(p);
    setPerItem(state, p.size());
}

BENCHMARK(BM_Mix)->ArgName("instances")->Arg(1000)->Arg(10000);
BENCHMARK(BM_Type)->ArgNames({"type", "instances"})->Args({54, 100})->Args({54, 1000})->Args({301, 100})
    ->Args({301, 1000})->Args({67, 1000})->Args({67, 10000})->Args({70, 1000})->Args({70, 10000});

// ---- callgrind ----

// Under callgrind: one dump per type over CountedCycles cycles of one
// instance whose float inputs follow a moving value.
int countedRun()
{
    BenchRuntime &r = runtime();
    for (int type : allTypes) {
        layoutSingle(type, 1);
        const BlockTypeEntry *e = r.types[2];
        void *instance = r.instances[2];
        float *source = reinterpret_cast<float *>(r.instances[1] + 32);
        callgrindCount(CountedCycles, [&](int i) {
            *source = float(i % 13) - 1.5f;
            e->cycle(instance);
        });
    }
    return 0;
}

// The counts' names: "type <id>", a type's id.
std::vector<std::string> countedNames()
{
    std::vector<std::string> names;
    for (int type : allTypes)
        names.push_back("type " + std::to_string(type));
    return names;
}

// scipy.signal.lfilter on a first-order lag, best of five, ns per sample.
void printScipy()
{
    static const char script[] = R"(
import time, numpy as np
from scipy.signal import lfilter
for n in (10000, 100000):
    x = np.random.default_rng(1).standard_normal(n)
    best = min((lambda t0: (lfilter([0.1 / 1.1], [1.0, -1.0 / 1.1], x), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(5))
    print('scipy.signal.lfilter %6d samples: %.2f ns per sample' % (n, best / n * 1e9))
)";
    printPythonPeer("scipy", QString::fromLatin1(script));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(
        argc, argv, countedRun, [](const char *self) { printCallgrindCounts(self, countedNames(), CountedCycles); },
        printScipy);
}
