// What a cycle of BlocksExtra's small blocks costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of CONST, ACONST, DCONST, STATUS, PASSH, LANG, CALLPG, BLPARA
// (steady: reading, nothing to write), SYSTEM and TEST, each over 1,000
// cycles after 100 warm-up cycles, beside LINEAR from the same run. Then
// Google Benchmark over a program of the small blocks but the two clock
// blocks at N = 1,000 and 10 N = 10,000 instances, beside a LINEAR program
// of the same sizes.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
constexpr int WarmUpCycles = 100;
enum {
    LINEAR = 7, STATUS = 125, CONST = 126, PASSH = 127, BLPARA = 129, ACONST = 135, DCONST = 136, LANG = 137,
    CALLPG = 139, TEST = 800, SYSTEM = 899
};

// The parameter services BLPARA calls: a value store, as the runtime's
// lookup through the descriptors would answer.
float storedValue = 1.0f;
int getValue(int, int, int, float *out)
{
    *out = storedValue;
    return 0;
}
int setValue(int, int, int, float value)
{
    storedValue = value;
    return 0;
}

BenchRuntime &runtime()
{
    static BenchRuntime *r = [] {
        auto *b = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksExtra.so", ZEB_PLUGIN_DIR "/libBlocksLinear.so"}, 100);
        b->context.services.getValue = getValue;
        b->context.services.setValue = setValue;
        return b;
    }();
    return *r;
}

// BLPARA addressing a parameter, so that every cycle reads.
void setUpBlpara(void *instance)
{
    std::int16_t words[2] = {1, 0};
    std::memcpy(static_cast<char *>(instance) + 16, words, sizeof words);
}

BlockProgram layoutProgram(const std::vector<int> &types)
{
    runtime().layout(types);
    for (std::size_t i = 1; i < runtime().instances.size(); ++i)
        if (runtime().types[i]->typeId == BLPARA)
            setUpBlpara(runtime().instances[i]);
    return runtime().initAll();
}

const int mixPattern[] = {CONST, ACONST, DCONST, PASSH, LANG, CALLPG, BLPARA, TEST};

void BM_SmallBlocks(benchmark::State &state)
{
    std::vector<int> types;
    for (int i = 0; i < int(state.range(0)); ++i)
        types.push_back(mixPattern[std::size_t(i) % std::size(mixPattern)]);
    const BlockProgram p = layoutProgram(types);
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

void BM_Linear(benchmark::State &state)
{
    const BlockProgram p = layoutProgram(std::vector<int>(std::size_t(state.range(0)), LINEAR));
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

BENCHMARK(BM_SmallBlocks)->ArgName("instances")->Arg(1000)->Arg(10000);
BENCHMARK(BM_Linear)->ArgName("instances")->Arg(1000)->Arg(10000);

// ---- callgrind ----

const int countedTypes[] = {CONST, ACONST, DCONST, STATUS, PASSH, LANG, CALLPG, BLPARA, SYSTEM, TEST, LINEAR};
const char *const countedNames[] = {"CONST", "ACONST", "DCONST", "STATUS", "PASSH", "LANG",
                                    "CALLPG", "BLPARA", "SYSTEM", "TEST", "LINEAR (peer)"};
static_assert(std::size(countedTypes) == std::size(countedNames));

int countedRun()
{
    BenchRuntime &r = runtime();
    for (int type : countedTypes) {
        layoutProgram({type});
        const BlockFunction cycle = r.types[1]->cycle;
        void *instance = r.instances[1];
        for (int i = 0; i < WarmUpCycles; ++i)
            cycle(instance);
        callgrindCount(CountedCycles, [&](int) { cycle(instance); });
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, [](const char *self) {
        printCallgrindCounts(self, countedNames, CountedCycles);
    });
}
