// What the HMI variable blocks cost per cycle and the slave data blocks per
// request pair (kind 4, then kind 5, as the user server sends them).
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of AINPH, DINPH, AOUTH and DOUTH and per request pair of AREAD32,
// AREAD16, AWRITE32, AWRITE16 and DWRITE; then Google Benchmark over cycles
// of the four HMI types mixed and over request pairs of each data type, at
// N = 1,000 and 10 N = 10,000 instances, beside a memcpy of the 32 bytes a
// pair moves, in the same run.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int Counted = 1000;
constexpr int Ainpb = 901;
constexpr int Dinpb = 902;
const int hmiTypes[] = {909, 910, 911, 912};
const int dataTypes[] = {191, 192, 195, 196, 197};

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksVar.so", ZEB_PLUGIN_DIR "/libBlocksComm.so"}, 100);
    return *r;
}

void layout(const std::vector<int> &types) { runtime().layout(types); }

void connect(int dst, int input, int src, int output) { runtime().connect(dst, input, src, output); }

float &floatAt(int number, int offset) { return *reinterpret_cast<float *>(runtime().instances[std::size_t(number)] + offset); }

// AINPB (float) and DINPB (byte) feed the HMI blocks; each group of four
// reads them. Returns the HMI instances in order.
std::vector<int> layoutHmi(int instances)
{
    std::vector<int> types{Ainpb, Dinpb};
    for (int i = 0; i < instances; ++i)
        types.push_back(hmiTypes[i % 4]);
    layout(types);
    BenchRuntime &r = runtime();
    std::vector<int> numbers;
    for (int n = 3; n <= instances + 2; ++n) {
        const bool isFloat = blockValueType(r.types[std::size_t(n)]->inputs[0].flags) == BlockTypeFloat;
        connect(n, 0, isFloat ? 1 : 2, 0);
        r.types[std::size_t(n)]->init(r.instances[std::size_t(n)]);
        numbers.push_back(n);
    }
    return numbers;
}

void cycleAll(const std::vector<int> &numbers)
{
    BenchRuntime &r = runtime();
    for (int n : numbers)
        r.types[std::size_t(n)]->cycle(r.instances[std::size_t(n)]);
}

// One data type, its inputs on AINPB.
std::vector<int> layoutData(int type, int instances)
{
    std::vector<int> types{Ainpb};
    types.insert(types.end(), std::size_t(instances), type);
    layout(types);
    BenchRuntime &r = runtime();
    const BlockTypeEntry *e = r.types[2];
    std::vector<int> numbers;
    for (int n = 2; n <= instances + 1; ++n) {
        for (int i = 1; i < e->inputCount; ++i)
            connect(n, i, 1, 0);
        e->init(r.instances[std::size_t(n)]);
        numbers.push_back(n);
    }
    floatAt(1, 20) = 12.34f;
    return numbers;
}

// The user server's pair: kind 4 with the block's image part at length 0,
// then kind 5 at length 0.
inline void requestPair(const BlockTypeEntry *e, void *instance, BlockRequest &request)
{
    request.kind = BlockRequestStatus;
    request.length = 0;
    e->request(instance, &request);
    request.kind = BlockRequestData;
    request.length = 0;
    e->request(instance, &request);
}

void BM_HmiCycle(benchmark::State &state)
{
    const std::vector<int> numbers = layoutHmi(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        floatAt(1, 20) = float(++i % 7); // the inputs move: the blocks follow and compare
        cycleAll(numbers);
    }
    setPerItem(state, numbers.size(), "ns/block");
}

void BM_RequestPair(benchmark::State &state)
{
    const std::vector<int> numbers = layoutData(int(state.range(0)), int(state.range(1)));
    BenchRuntime &r = runtime();
    const BlockTypeEntry *e = r.types[2];
    static BlockRequest request{};
    for (int k = 0; k < 32; ++k)
        request.data[k] = char(0x41 + k % 3);
    for (auto _ : state)
        for (int n : numbers)
            requestPair(e, r.instances[std::size_t(n)], request);
    setPerItem(state, numbers.size(), "ns/pair");
}

// The peer: the 32 bytes a pair moves, copied with memcpy, as many times.
void BM_Memcpy32(benchmark::State &state)
{
    const std::size_t n = std::size_t(state.range(0));
    std::vector<char> from(32 * n, 'a'), to(32 * n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(to.data() + 32 * i, from.data() + 32 * i, 32);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setPerItem(state, n, "ns/copy");
}

BENCHMARK(BM_HmiCycle)->ArgName("instances")->Arg(1000)->Arg(10000);
BENCHMARK(BM_RequestPair)->ArgNames({"type", "instances"})
    ->Args({191, 1000})->Args({191, 10000})->Args({192, 1000})->Args({192, 10000})
    ->Args({195, 1000})->Args({195, 10000})->Args({196, 1000})->Args({196, 10000})
    ->Args({197, 1000})->Args({197, 10000});
BENCHMARK(BM_Memcpy32)->ArgName("copies")->Arg(1000)->Arg(10000);

// ---- callgrind ----

int countedRun()
{
    BenchRuntime &r = runtime();
    for (int k = 0; k < 4; ++k) {
        layoutHmi(4);
        const int n = 3 + k;
        const BlockTypeEntry *e = r.types[std::size_t(n)];
        void *instance = r.instances[std::size_t(n)];
        callgrindCount(Counted, [&](int i) {
            floatAt(1, 20) = float(i % 13) - 1.5f;
            e->cycle(instance);
        });
    }
    static BlockRequest request{};
    for (int type : dataTypes) {
        layoutData(type, 1);
        const BlockTypeEntry *e = r.types[2];
        void *instance = r.instances[2];
        callgrindCount(Counted, [&](int) { requestPair(e, instance, request); });
    }
    return 0;
}

void printInstructionCounts(const char *self)
{
    std::vector<std::pair<int, const char *>> dumps;
    for (int type : hmiTypes)
        dumps.push_back({type, "instructions per cycle"});
    for (int type : dataTypes)
        dumps.push_back({type, "instructions per kind-4 + kind-5 pair"});
    const std::vector<qlonglong> totals = callgrindTotals(self, int(dumps.size()));
    if (totals.empty())
        return;
    for (std::size_t i = 0; i < dumps.size(); ++i)
        std::printf("callgrind type %3d %7.1f %s\n", dumps[i].first, totals[i] < 0 ? -1.0 : double(totals[i]) / Counted,
                    dumps[i].second);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts);
}
