// What a cycle of the standard controller CONTRS costs.
//
// Without arguments: runs itself under callgrind for the instructions per
// CONTRS cycle with cfunc 0 to 5 in automatic (1,000 cycles counted after 100
// warm-up cycles), while the self-tuning identifies, and per PLANT cycle,
// beside a bare float PID step compiled in here and LINEAR; then the first
// PLANT cycle (the Tu/Tg fit) in microseconds; then Google Benchmark over
// N = 200 and 10 N = 1,800 CONTRS instances in one cycle (10 N is what the
// 2 MiB pool holds of 1,096-byte instances), CONTRS wired to PLANT in 100,
// 200 and 1,000 loops, with the bare PID step and LINEAR at the same counts.
// Aims: 200 instances under 0.1 ms per cycle, 200 loops under 0.2 ms, a fit
// under 50 us.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockscontr.h"
#include "blockslinear.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
constexpr int WarmUp = 100;
constexpr int Contrs = 92;
constexpr int Linear = 7;
constexpr int Plant = 302;

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksLinear.so", ZEB_PLUGIN_DIR "/libBlocksContr.so"}, 100);
    return *r;
}

// The peer: a positional PI with a filtered D, the same float work a PID
// needs, without modes or output stages.
struct BarePid {
    float kp = 41.27f, ki = 0.000694f, alpha = 0.98f, d = 0, vPrev = 0, i = 0, y = 0;
    void step(float w, float x)
    {
        const float e = w - x;
        d = alpha * d + 4.0f * alpha * (e - vPrev);
        vPrev = e;
        i += ki * e;
        float out = kp * (e + d + i);
        y = out > 100.0f ? 100.0f : out < 0.0f ? 0.0f : out;
    }
};

// A LINEAR at the front whose output the loops set; `instances` of `type`
// after it with their X on that output.
BlockProgram layout(int type, int instances, int cfunc)
{
    std::vector<int> types{Linear};
    types.insert(types.end(), std::size_t(instances), type);
    runtime().layout(types);
    for (int n = 2; n <= instances + 1; ++n) {
        runtime().connect(n, type == Contrs ? 4 : 0, 1, 0);
        if (type == Contrs) {
            ContrsInstance *b = reinterpret_cast<ContrsInstance *>(runtime().instances[std::size_t(n)]);
            b->par.cfunc = std::int16_t(cfunc);
        }
    }
    BlockProgram p = runtime().initAll();
    p.erase(p.begin()); // the LINEAR only holds the process value
    return p;
}

float *processValue() { return &reinterpret_cast<LinearInstance *>(runtime().instances[1])->y1; }

float processAt(int i) { return 20.0f + float(i % 200) * 0.01f - 1.0f; }

void BM_Contrs(benchmark::State &state)
{
    const BlockProgram p = layout(Contrs, int(state.range(0)), 1);
    int i = 0;
    for (auto _ : state) {
        *processValue() = processAt(i++);
        runProgram(p);
    }
    setPerItem(state, p.size());
}

// CONTRS with PLANT in closed loops: X from the plant, y1 and y2 to it.
BlockProgram layoutLoops(int loops)
{
    std::vector<int> types;
    for (int i = 0; i < loops; ++i) {
        types.push_back(Contrs);
        types.push_back(Plant);
    }
    runtime().layout(types);
    for (int i = 0; i < loops; ++i) {
        const int c = 2 * i + 1;
        runtime().connect(c, 4, c + 1, 0);
        runtime().connect(c + 1, 0, c, 1);
        runtime().connect(c + 1, 1, c, 2);
    }
    BlockProgram p = runtime().initAll();
    for (int i = 0; i < loops; ++i)
        reinterpret_cast<ContrsInstance *>(runtime().instances[std::size_t(2 * i + 1)])->wint = 600.0f;
    return p;
}

void BM_Loops(benchmark::State &state)
{
    const BlockProgram p = layoutLoops(int(state.range(0)));
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size() / 2, "ns/loop");
}

void BM_BarePid(benchmark::State &state)
{
    std::vector<BarePid> pids(std::size_t(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const float x = processAt(i++);
        for (BarePid &pid : pids)
            pid.step(20.0f, x);
        benchmark::DoNotOptimize(pids.data());
    }
    setPerItem(state, pids.size());
}

void BM_Linear(benchmark::State &state)
{
    const BlockProgram p = layout(Linear, int(state.range(0)), 0);
    int i = 0;
    for (auto _ : state) {
        *processValue() = processAt(i++);
        runProgram(p);
    }
    setPerItem(state, p.size());
}

BENCHMARK(BM_Contrs)->ArgName("instances")->Arg(200)->Arg(1800);
BENCHMARK(BM_BarePid)->ArgName("instances")->Arg(200)->Arg(1800);
BENCHMARK(BM_Linear)->ArgName("instances")->Arg(200)->Arg(1800);
BENCHMARK(BM_Loops)->ArgName("loops")->Arg(100)->Arg(200)->Arg(1000);

// ---- callgrind ----

int countedRun()
{
    for (int cfunc = 0; cfunc <= 5; ++cfunc) {
        const BlockProgram p = layout(Contrs, 1, cfunc);
        for (int i = 0; i < WarmUp; ++i) {
            *processValue() = processAt(i);
            runProgram(p);
        }
        callgrindCount(CountedCycles, [&](int i) {
            *processValue() = processAt(i);
            p[0].first(p[0].second);
        });
    }
    BarePid pid;
    callgrindCount(CountedCycles, [&](int i) {
        pid.step(20.0f, processAt(i));
        benchmark::DoNotOptimize(pid.y);
    });
    // one loop: CONTRS identifying, then PLANT
    const BlockProgram loop = layoutLoops(1);
    ContrsInstance *controller = reinterpret_cast<ContrsInstance *>(runtime().instances[1]);
    controller->vOff = 1;
    for (int i = 0; i < 20000 && controller->p.c.tune.state != 3; ++i)
        runProgram(loop);
    callgrindCount(CountedCycles, [&](int) {
        loop[0].first(loop[0].second);
        loop[1].first(loop[1].second);
    }, nullptr);
    callgrindCount(CountedCycles, [&](int) { loop[1].first(loop[1].second); });
    const BlockProgram linear = layout(Linear, 1, 0);
    callgrindCount(CountedCycles, [&](int i) {
        *processValue() = processAt(i);
        linear[0].first(linear[0].second);
    });
    return 0;
}

const char *const countedNames[] = {"CONTRS cfunc 0", "CONTRS cfunc 1", "CONTRS cfunc 2", "CONTRS cfunc 3",
                                    "CONTRS cfunc 4", "CONTRS cfunc 5", "bare float PID",  "CONTRS+PLANT identifying",
                                    "PLANT",          "LINEAR"};

// The first PLANT cycle fits both branches (Tu 30 s, Tg 600 s): best of
// five rounds of 1,000 fresh inits and first cycles.
void printFitTime()
{
    const BlockProgram p = layoutLoops(1);
    const BlockTypeEntry *plant = runtime().types[2];
    void *instance = runtime().instances[2];
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            plant->init(instance);
            plant->cycle(instance);
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / 1000.0);
    }
    (void)p;
    std::printf("PLANT first cycle (fit of both branches): %.2f us\n", best);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, [](const char *self) {
        printCallgrindCounts(self, countedNames, CountedCycles);
        printFitTime();
    }, [] { std::printf("aims: 200 instances under 0.1 ms per cycle, 200 loops under 0.2 ms, a fit under 50 us\n"); });
}
