// What a cycle of BlocksExtra's TANK and QM71_1 costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per TANK cycle of each shape (the user table with 32 points), per QM71_1
// cycle while idle and while evaluating a 300-sample window, and per LINEAR
// cycle from the same run; then Google Benchmark over TANK programs of all
// shapes at N = 100 and 10 N = 1,000 instances and QM71_1 programs of 10 and
// 100, each beside a LINEAR program of the same size. malloc is counted
// around every measured loop.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blocksextra.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

extern "C" void *__libc_malloc(std::size_t);
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace
extern "C" void *malloc(std::size_t n)
{
    if (counting.load(std::memory_order_relaxed))
        ++allocations;
    return __libc_malloc(n);
}

namespace {

constexpr int CountedCycles = 1000;
constexpr int WarmUpCycles = 100;
enum { LINEAR = 7, TANK = 4712, QM71_1 = 4713 };

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksExtra.so", ZEB_PLUGIN_DIR "/libBlocksLinear.so"}, 100);
    return *r;
}

// A tank of the shape, its level on a LINEAR's output (written once).
void setUpTank(TankInstance *t, int shape)
{
    t->shape = std::int16_t(shape);
    t->ht = 3.0f;
    t->t = 0.005f;
    t->da = 1.2f;
    t->hk = 0.8f;
    t->dk = 0.2f;
    t->density = 1000.0f;
    for (int k = 0; k < 32; ++k) {
        t->points[k][0] = float(k) * 0.1f; // 0.5 m lies between points 6 and 7
        t->points[k][1] = float(k * k);
    }
}

BlockProgram tankProgram(int n, int onlyShape = -1)
{
    std::vector<int> types{LINEAR};
    types.insert(types.end(), std::size_t(n), TANK);
    runtime().layout(types);
    for (int i = 2; i <= n + 1; ++i) {
        setUpTank(reinterpret_cast<TankInstance *>(runtime().instances[std::size_t(i)]),
                  onlyShape >= 0 ? onlyShape : (i - 2) % 6);
        runtime().connect(i, 0, 1, 0);
    }
    BlockProgram p = runtime().initAll();
    // The LINEAR at 0.5 m (fixed below): every shape computes within its
    // zones, none overflows.
    float level = 0.5f;
    std::memcpy(runtime().instances[1] + runtime().types[1]->outputs[0].offset, &level, sizeof level);
    p.erase(p.begin()); // the LINEAR would recompute the level
    return p;
}

BlockProgram phProgram(int n)
{
    runtime().layout(std::vector<int>(std::size_t(n), QM71_1));
    return runtime().initAll();
}

void BM_Tank(benchmark::State &state)
{
    const BlockProgram p = tankProgram(int(state.range(0)));
    counting = true;
    for (auto _ : state)
        runProgram(p);
    counting = false;
    setPerItem(state, p.size());
}

void BM_Ph(benchmark::State &state)
{
    const BlockProgram p = phProgram(int(state.range(0)));
    counting = true;
    for (auto _ : state)
        runProgram(p);
    counting = false;
    setPerItem(state, p.size());
}

void BM_Linear(benchmark::State &state)
{
    runtime().layout(std::vector<int>(std::size_t(state.range(0)), LINEAR));
    const BlockProgram p = runtime().initAll();
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

BENCHMARK(BM_Tank)->ArgName("instances")->Arg(100)->Arg(1000);
BENCHMARK(BM_Ph)->ArgName("instances")->Arg(10)->Arg(100);
BENCHMARK(BM_Linear)->ArgName("instances")->Arg(10)->Arg(100)->Arg(1000);

// ---- callgrind ----

const char *const countedNames[] = {"TANK user table", "TANK shape 1", "TANK shape 2", "TANK shape 3",
                                    "TANK shape 4",    "TANK shape 5", "QM71_1 idle",  "QM71_1 evaluating",
                                    "LINEAR (peer)"};

template <typename Step>
void count(Step step)
{
    for (int i = 0; i < WarmUpCycles; ++i)
        step();
    callgrindCount(CountedCycles, [&](int) { step(); });
}

int countedRun()
{
    BenchRuntime &r = runtime();
    for (int shape = 0; shape <= 5; ++shape) {
        const BlockProgram p = tankProgram(1, shape);
        count([&] { p[0].first(p[0].second); });
    }
    BlockProgram p = phProgram(1);
    auto *ph = reinterpret_cast<Qm71Instance *>(r.instances[1]);
    count([&] { p[0].first(ph); });
    // A voltage phase of mode 5 whose every cycle evaluates a 300-sample
    // window of a drifting voltage (never stable).
    ph->calFunc = 1;
    ph->tempInp = 2;
    ph->bufferSet = 6;
    p[0].first(ph);
    for (int i = 0; i < 300; ++i)
        ph->state.ring[0][i] = float(i) * 0.01f;
    count([&] {
        ph->stepNr = 505;
        ph->state.phaseTimer = 1299;
        ph->state.samples = 1299;
        p[0].first(ph);
    });
    r.layout({LINEAR});
    p = r.initAll();
    count([&] { p[0].first(p[0].second); });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(
        argc, argv, countedRun, [](const char *self) { printCallgrindCounts(self, countedNames, CountedCycles); },
        [] {
            std::printf("allocations in measured loops: %ld\n", allocations.load());
            return allocations.load() == 0 ? 0 : 1;
        });
}
