// What BlocksExtra's trend recorder and data-logger records cost.
//
// Without arguments: runs itself under callgrind for the instruction counts
// of a TREND cycle that samples (0.1 s) and one that does not (1 h), of a
// LOGDATA kind-3 and kind-5 request with all 16 inputs wired, and of a
// LINEAR cycle from the same run; then Google Benchmark: trendData over a
// full ring for 300 and 3,000 samples, TREND programs of 20 and 200
// instances and LOGDATA kind-5 requests over 10 and 100 blocks, each beside
// LINEAR programs of the same size. Every measured loop runs with malloc
// counted; a call is reported.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <vector>

// Allocations while a measured loop runs: the recorder and the records
// allocate nothing.
extern "C" void *__libc_malloc(std::size_t);
extern "C" void *__libc_calloc(std::size_t, std::size_t);
extern "C" void *__libc_realloc(void *, std::size_t);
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
extern "C" void *calloc(std::size_t n, std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        ++allocations;
    return __libc_calloc(n, size);
}
extern "C" void *realloc(void *p, std::size_t n)
{
    if (counting.load(std::memory_order_relaxed))
        ++allocations;
    return __libc_realloc(p, n);
}

namespace {

constexpr int CountedCycles = 1000;
constexpr int WarmUpCycles = 100;
enum { LINEAR = 7, NOT = 61, TREND = 99, LOGDATA = 132 };

struct Counted {
    template <typename Step>
    static void run(Step step)
    {
        counting = true;
        step();
        counting = false;
    }
};

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime(
        {ZEB_PLUGIN_DIR "/libBlocksExtra.so", ZEB_PLUGIN_DIR "/libBlocksLinear.so", ZEB_PLUGIN_DIR "/libBlocksLogic.so"},
        100);
    return *r;
}

using TrendExport = void (*)(void *, TrendRequest *);
TrendExport trendData()
{
    static TrendExport f = [] {
        void *h = dlopen(ZEB_PLUGIN_DIR "/libBlocksExtra.so", RTLD_NOW | RTLD_NOLOAD);
        auto g = h ? reinterpret_cast<TrendExport>(dlsym(h, "trendData")) : nullptr;
        if (!g) {
            std::fprintf(stderr, "trendData not found\n");
            std::exit(1);
        }
        return g;
    }();
    return f;
}

void setSample(void *trend, std::int16_t sample) { std::memcpy(static_cast<char *>(trend) + 16, &sample, 2); }

// n TRENDs, each with its four inputs on one LINEAR, at the interval.
BlockProgram trendProgram(int n, std::int16_t sample)
{
    std::vector<int> types{LINEAR};
    types.insert(types.end(), std::size_t(n), TREND);
    runtime().layout(types);
    for (int i = 2; i <= n + 1; ++i) {
        setSample(runtime().instances[std::size_t(i)], sample);
        for (int k = 1; k <= 4; ++k)
            runtime().connect(i, k, 1, 0);
    }
    return runtime().initAll();
}

// n LOGDATAs with all 16 inputs wired (8 NOT, 8 LINEAR), configured.
std::vector<void *> logdataBlocks(int n)
{
    std::vector<int> types{NOT, LINEAR};
    types.insert(types.end(), std::size_t(n), LOGDATA);
    runtime().layout(types);
    std::vector<void *> blocks;
    for (int i = 3; i <= n + 2; ++i) {
        for (int k = 0; k < 8; ++k) {
            runtime().connect(i, k, 1, 0);
            runtime().connect(i, 9 + k, 2, 0);
        }
        blocks.push_back(runtime().instances[std::size_t(i)]);
    }
    runtime().initAll();
    static BlockRequest r;
    for (void *b : blocks) {
        r = BlockRequest{};
        r.kind = BlockRequestConfigure;
        runtime().types[3]->request(b, &r);
    }
    return blocks;
}

void request(const BlockTypeEntry *type, void *block, int kind)
{
    static BlockRequest r;
    r.kind = std::uint32_t(kind);
    r.length = 0;
    type->request(block, &r);
    benchmark::DoNotOptimize(r.data[0]);
}

// ---- Google Benchmark ----

void BM_TrendData(benchmark::State &state)
{
    trendProgram(1, 0);
    const BlockProgram p = runtime().initAll();
    for (int i = 0; i < 400; ++i)
        runProgram(p);
    std::vector<char> buffer(std::size_t(state.range(0)) * 20);
    TrendRequest r{buffer.data(), 100, std::uint16_t(state.range(0))};
    void *trend = runtime().instances[2];
    Counted::run([&] {
        for (auto _ : state) {
            trendData()(trend, &r);
            benchmark::DoNotOptimize(buffer.data());
        }
    });
    setPerItem(state, std::size_t(state.range(0)), "ns/sample");
}

void BM_TrendCycle(benchmark::State &state)
{
    const BlockProgram p = trendProgram(int(state.range(0)), 0);
    Counted::run([&] {
        for (auto _ : state)
            runProgram(p);
    });
    setPerItem(state, p.size());
}

void BM_LogdataData(benchmark::State &state)
{
    const std::vector<void *> blocks = logdataBlocks(int(state.range(0)));
    const BlockTypeEntry *type = runtime().types[3];
    Counted::run([&] {
        for (auto _ : state)
            for (void *b : blocks)
                request(type, b, BlockRequestData);
    });
    setPerItem(state, blocks.size(), "ns/request");
}

void BM_Linear(benchmark::State &state)
{
    runtime().layout(std::vector<int>(std::size_t(state.range(0)), LINEAR));
    const BlockProgram p = runtime().initAll();
    for (auto _ : state)
        runProgram(p);
    setPerItem(state, p.size());
}

BENCHMARK(BM_TrendData)->ArgName("samples")->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrendCycle)->ArgName("instances")->Arg(20)->Arg(200);
BENCHMARK(BM_LogdataData)->ArgName("blocks")->Arg(10)->Arg(100);
BENCHMARK(BM_Linear)->ArgName("instances")->Arg(20)->Arg(200)->Arg(1000);

// ---- callgrind ----

const char *const countedNames[] = {"TREND sampling", "TREND waiting", "LOGDATA kind 3", "LOGDATA kind 5",
                                    "LINEAR (peer)"};

int countedRun()
{
    BenchRuntime &r = runtime();
    for (std::int16_t sample : {0, 3600}) {
        const BlockProgram p = trendProgram(1, sample);
        const BlockFunction cycle = r.types[2]->cycle;
        void *trend = r.instances[2];
        for (int i = 0; i < WarmUpCycles; ++i)
            cycle(trend);
        callgrindCount(CountedCycles, [&](int) { cycle(trend); });
    }
    for (int kind : {BlockRequestConfigure, BlockRequestData}) {
        void *block = logdataBlocks(1)[0];
        const BlockTypeEntry *type = r.types[3];
        for (int i = 0; i < WarmUpCycles; ++i)
            request(type, block, kind);
        callgrindCount(CountedCycles, [&](int) { request(type, block, kind); });
    }
    r.layout({LINEAR});
    r.initAll();
    const BlockFunction cycle = r.types[1]->cycle;
    void *linear = r.instances[1];
    for (int i = 0; i < WarmUpCycles; ++i)
        cycle(linear);
    callgrindCount(CountedCycles, [&](int) { cycle(linear); });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(
        argc, argv, countedRun,
        [](const char *self) { printCallgrindCounts(self, countedNames, CountedCycles, "call"); },
        [] {
            std::printf("allocations in measured loops: %ld\n", allocations.load());
            return allocations.load() == 0 ? 0 : 1;
        });
}
