// What one block cycle costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per LINEAR, GAP and CHAR cycle (and of LINEAR and GAP written with native
// float* inputs), then Google Benchmark over chains of GAP
// into LINEAR (N = 1,000 and 10 N = 10,000 instances; 10 N is what the 2 MiB
// pool holds with room) through arena handles, beside the same arithmetic
// through native float* inputs, and prints ns per block and the ratio.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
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

// ---- the same arithmetic through native pointers ----

struct NativeGap {
    float low, high;
    const float *x1;
    float y1;
};
struct NativeLinear {
    BlockPoint points[11];
    const float *x1;
    const float *casc;
    float y1;
    std::uint8_t last;
};

const float nativeZero = 0.0f;

void nativeGapCycle(void *p)
{
    NativeGap *b = static_cast<NativeGap *>(p);
    const float x = *b->x1;
    b->y1 = x < b->low ? x - b->low : x > b->high ? x - b->high : 0.0f;
}

void nativeLinearCycle(void *p)
{
    NativeLinear *b = static_cast<NativeLinear *>(p);
    const float x = *b->x1;
    const int n = b->last;
    const BlockPoint *pt = b->points;
    const bool cascConnected = b->casc != &nativeZero;
    if (n == 0) {
        b->y1 = cascConnected ? *b->casc : x;
        return;
    }
    if (x < pt[0].x) {
        b->y1 = cascConnected ? *b->casc : pt[0].y;
        return;
    }
    if (x > pt[n].x) {
        b->y1 = pt[n].y;
        return;
    }
    int lo = 1, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (pt[mid].x >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    float d = pt[lo].x - pt[lo - 1].x;
    if (!(d > 0.0f))
        d = 0.001f;
    b->y1 = pt[lo - 1].y + (x - pt[lo - 1].x) * (pt[lo].y - pt[lo - 1].y) / d;
}

struct NativeChain {
    std::vector<NativeGap> gaps;
    std::vector<NativeLinear> linears;
    BlockProgram program;

    explicit NativeChain(int pairs)
        : gaps(std::size_t(pairs)), linears(std::size_t(pairs))
    {
        for (int i = 0; i < pairs; ++i) {
            NativeGap &g = gaps[std::size_t(i)];
            g = {-1.0f, 1.0f, i ? &linears[std::size_t(i - 1)].y1 : &nativeZero, 0.0f};
            NativeLinear &l = linears[std::size_t(i)];
            for (int k = 0; k < 11; ++k)
                l.points[k] = {float(k), float(k)};
            l.x1 = &g.y1;
            l.casc = &nativeZero;
            l.last = 10;
            program.push_back({nativeGapCycle, &g});
            program.push_back({nativeLinearCycle, &l});
        }
    }
};

// ---- blocks as the engine lays them out ----

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksLinear.so"}, 0);
    return *r;
}

// Lays the types out in the pool, in order; the instances' addresses.
std::vector<char *> layout(const std::vector<int> &types)
{
    BenchRuntime &r = runtime();
    r.layout(types);
    return {r.instances.begin() + 1, r.instances.end()};
}

// GAP i reads LINEAR i-1, LINEAR i reads GAP i.
BlockProgram layoutChain(int pairs)
{
    BenchRuntime &r = runtime();
    std::vector<int> types;
    for (int i = 0; i < pairs; ++i)
        types.insert(types.end(), {20, 7});
    const std::vector<char *> instances = layout(types);
    const BlockTypeEntry *gapType = blockFindType(r.registry, 20);
    const BlockTypeEntry *linearType = blockFindType(r.registry, 7);
    BlockProgram program;
    for (int i = 0; i < pairs; ++i) {
        GapInstance *gap = reinterpret_cast<GapInstance *>(instances[std::size_t(2 * i)]);
        LinearInstance *linear = reinterpret_cast<LinearInstance *>(instances[std::size_t(2 * i + 1)]);
        gap->low = -1.0f;
        gap->high = 1.0f;
        if (i)
            gap->x1 = r.arena.handle(&reinterpret_cast<LinearInstance *>(instances[std::size_t(2 * i - 1)])->y1);
        linear->x1 = r.arena.handle(&gap->y1);
        gapType->init(gap);
        linearType->init(linear);
        program.push_back({gapType->cycle, gap});
        program.push_back({linearType->cycle, linear});
    }
    return program;
}

void BM_HandleChain(benchmark::State &state)
{
    const auto program = layoutChain(int(state.range(0)) / 2);
    for (auto _ : state)
        runProgram(program);
    setPerItem(state, program.size());
}

void BM_NativeChain(benchmark::State &state)
{
    NativeChain chain(int(state.range(0)) / 2);
    for (auto _ : state)
        runProgram(chain.program);
    setPerItem(state, chain.program.size());
}

BENCHMARK(BM_HandleChain)->Arg(1000)->Arg(10000);
BENCHMARK(BM_NativeChain)->Arg(1000)->Arg(10000);

// ---- callgrind ----

// Under callgrind: one dump per type, each over CountedCycles cycles of one
// instance with its input on a moving value.
int countedRun()
{
    BenchRuntime &r = runtime();
    for (int type : {7, 20, 21}) {
        const std::vector<char *> instances = layout({type, 20});
        const BlockTypeEntry *entry = blockFindType(r.registry, type);
        float *source = &reinterpret_cast<GapInstance *>(instances[1])->y1;
        *blockInputCell(instances[0], *entry, 0) = r.arena.handle(source);
        entry->init(instances[0]);
        callgrindCount(
            CountedCycles,
            [&](int i) {
                *source = float(i % 13) - 1.5f;
                entry->cycle(instances[0]);
            },
            type == 7 ? "LINEAR" : type == 20 ? "GAP" : "CHAR");
    }
    // The native float* peers of LINEAR and GAP on the same inputs.
    NativeChain native(1);
    float source = 0;
    native.gaps[0].x1 = &source;
    native.linears[0].x1 = &source;
    for (const auto &step : {native.program[1], native.program[0]}) {
        callgrindCount(
            CountedCycles,
            [&](int i) {
                source = float(i % 13) - 1.5f;
                step.first(step.second);
            },
            "native");
    }
    return 0;
}

const char *const countedNames[] = {"LINEAR", "GAP", "CHAR", "LINEAR with native float*", "GAP with native float*"};

// The ratio from the same run: the two alternate, and the best of seven
// 100 ms rounds each counts, so that load from elsewhere does not.
void printNativeRatio()
{
    for (int instances : {1000, 10000}) {
        const auto handles = layoutChain(instances / 2);
        NativeChain native(instances / 2);
        const auto time = [](const BlockProgram &program) {
            const auto start = std::chrono::steady_clock::now();
            int rounds = 0;
            do {
                runProgram(program);
                ++rounds;
            } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100));
            return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
                / (double(rounds) * double(program.size()));
        };
        double h = 1e9;
        double n = 1e9;
        for (int round = 0; round < 7; ++round) {
            h = std::min(h, time(handles));
            n = std::min(n, time(native.program));
        }
        std::printf("%6d instances: handles %.2f ns/block, native float* %.2f ns/block, ratio %.3f\n", instances, h,
                    n, h / n);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(
        argc, argv, countedRun, [](const char *self) { printCallgrindCounts(self, countedNames, CountedCycles); },
        printNativeRatio);
}
