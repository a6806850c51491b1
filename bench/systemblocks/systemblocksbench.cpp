// What a cycle of the system blocks costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of Boardtemp (idle, and the eleventh cycle that reads), EthPortA
// (automatic and manual: the manual one checks its four texts every cycle),
// TZtest (formats the local time every cycle) and EEPTest with a steady
// slot, beside a bare call of hwReadBoardtemp. Then Google Benchmark over a
// mixed program of Boardtemp, EthPortA and EEPTest at N = 1,000 and
// 10 N = 10,000 instances, TZtest at 100 and 1,000 (10,000 of them do not
// fit the 2 MiB pool), and the bare hwReadBoardtemp call in the same run.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockssystem.h"
#include "callgrindrun.h"
#include "hardware.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
enum { Boardtemp = 9994, EthPortA = 9997, TZtest = 9998, EEPTest = 9999 };

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksSystem.so"}, 100);
    return *r;
}

void layout(const std::vector<int> &types) { runtime().layout(types); }

// Init of every instance with TZtest's start line kept off the output.
BlockProgram initAll()
{
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    BlockProgram p = runtime().initAll();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    return p;
}

// EthPortA in manual mode, its texts the defaults (all four pass).
void manual(int number) { reinterpret_cast<EthPortInstance *>(runtime().instances[std::size_t(number)])->dhcp = 1; }

BlockProgram layoutMix(int instances, bool manualPorts)
{
    std::vector<int> types;
    const int pattern[] = {Boardtemp, EthPortA, EEPTest};
    for (int i = 0; i < instances; ++i)
        types.push_back(pattern[i % 3]);
    layout(types);
    const BlockProgram p = initAll();
    if (manualPorts)
        for (int n = 2; n <= instances; n += 3)
            manual(n);
    runProgram(p); // EEPTest's first read
    return p;
}

BlockProgram layoutSingle(int type, int instances)
{
    layout(std::vector<int>(std::size_t(instances), type));
    return initAll();
}

void BM_Mix(benchmark::State &state)
{
    const BlockProgram p = layoutMix(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

void BM_TZtest(benchmark::State &state)
{
    const BlockProgram p = layoutSingle(TZtest, int(state.range(0)));
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

void BM_BareBoardTemp(benchmark::State &state)
{
    float t = 0;
    const int n = int(state.range(0));
    for (auto _ : state)
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(hwReadBoardtemp(&t));
            benchmark::DoNotOptimize(t);
        }
    setPerItem(state, std::size_t(n));
}

BENCHMARK(BM_Mix)->ArgNames({"instances", "manual"})->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1});
BENCHMARK(BM_TZtest)->ArgName("instances")->Arg(100)->Arg(1000);
BENCHMARK(BM_BareBoardTemp)->ArgName("calls")->Arg(1000)->Arg(10000);

// ---- callgrind ----

const char *const countedNames[] = {"Boardtemp idle", "Boardtemp read (11th)", "EthPortA automatic",
                                    "EthPortA manual", "TZtest", "EEPTest steady slot", "hwReadBoardtemp bare"};

void counted(BlockFunction cycle, void *instance)
{
    callgrindCount(CountedCycles, [&](int) { cycle(instance); });
}

int countedRun()
{
    BenchRuntime &r = runtime();
    // Boardtemp: align to the read, then count the ten idle cycles and the
    // reading one apart, CountedCycles of each.
    layoutSingle(Boardtemp, 1);
    const BlockFunction boardCycle = r.types[1]->cycle;
    void *board = r.instances[1];
    const int reads = hwSimCalls("hwReadBoardtemp");
    while (hwSimCalls("hwReadBoardtemp") == reads)
        boardCycle(board);
    CALLGRIND_ZERO_STATS;
    for (int round = 0; round < CountedCycles / 10; ++round) {
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < 10; ++i)
            boardCycle(board);
        CALLGRIND_TOGGLE_COLLECT;
        boardCycle(board);
    }
    CALLGRIND_DUMP_STATS;
    CALLGRIND_ZERO_STATS;
    for (int round = 0; round < CountedCycles; ++round) {
        for (int i = 0; i < 10; ++i)
            boardCycle(board);
        CALLGRIND_TOGGLE_COLLECT;
        boardCycle(board);
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS;

    for (bool manualPort : {false, true}) {
        layoutSingle(EthPortA, 1);
        if (manualPort)
            manual(1);
        counted(r.types[1]->cycle, r.instances[1]);
    }
    layoutSingle(TZtest, 1);
    counted(r.types[1]->cycle, r.instances[1]);
    layoutSingle(EEPTest, 1);
    r.types[1]->cycle(r.instances[1]); // reads slot 0 once; then steady
    counted(r.types[1]->cycle, r.instances[1]);

    float t = 0;
    callgrindCount(CountedCycles, [&](int) { hwReadBoardtemp(&t); });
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
