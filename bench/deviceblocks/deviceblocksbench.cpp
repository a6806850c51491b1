// What the device and module-system blocks cost per request.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per kind 5 and per kind 4 of each module type (the card blocks of
// BlocksDevice, the modules of BlocksParvo1) and per CLOCK cycle; then
// Google Benchmark over card units of eight modules (the four analog
// inputs, two outputs and two counters of card A), each unit served with one
// shared kind 5 and one shared kind 4 as the fieldbus client does, at N =
// 400 and 10 N = 4,000 units (464 bytes of instances each: 10,000 would
// not fit the 2 MiB pool), beside a memcpy of the bytes a unit moves, in
// the same run.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockmessage.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int Counted = 1000;
const int unitTypes[8] = {9111, 9112, 9113, 9114, 9131, 9132, 9151, 9152};
const int countedTypes[] = {9111, 9113, 9115, 9131, 9151, 9171, 9108, 9013, 9016, 9017, 9020, 9030};
constexpr int ClockType = 9103;

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksDevice.so", ZEB_PLUGIN_DIR "/libBlocksParvo1.so"}, 100);
    return *r;
}

// Laid out and initialised in order; the requests need no cycle program.
void layout(const std::vector<int> &types)
{
    runtime().layout(types);
    runtime().initAll();
}

// The simulation's answer for a unit: per module its status items and values.
BlockRequest unitInputs()
{
    BlockRequest r{};
    int p = 0;
    for (int i = 0; i < 4; ++i) { // analog inputs
        msgPutShort(r.data, p, 0);
        msgPutShort(r.data, p, 0);
        msgPutFloat(r.data, p, 12.5f + float(i));
    }
    for (int i = 0; i < 2; ++i) { // outputs
        msgPutShort(r.data, p, 0);
        msgPutShort(r.data, p, 0);
    }
    for (int i = 0; i < 2; ++i) { // counters
        msgPutShort(r.data, p, 0);
        msgPutShort(r.data, p, 0);
        msgPutFloat(r.data, p, 100.0f);
    }
    r.kind = BlockRequestStatus;
    return r;
}
constexpr int unitInputBytes = 4 * 8 + 2 * 4 + 2 * 8;  // 56
constexpr int unitOutputBytes = 2 * 4 + 2 * (8 + 4);   // 32

// One unit: the shared kind 5, then the shared kind 4, head first.
inline void serveUnit(const std::size_t first, BlockRequest &out, BlockRequest &in, const BlockRequest &answer)
{
    BenchRuntime &r = runtime();
    out.kind = BlockRequestData;
    out.length = 0;
    for (std::size_t m = first; m < first + 8; ++m)
        r.types[m]->request(r.instances[m], &out);
    std::memcpy(in.data, answer.data, unitInputBytes);
    in.kind = BlockRequestStatus;
    in.length = 0;
    for (std::size_t m = first; m < first + 8; ++m)
        r.types[m]->request(r.instances[m], &in);
}

void BM_CardUnits(benchmark::State &state)
{
    const int units = int(state.range(0));
    std::vector<int> types;
    for (int u = 0; u < units; ++u)
        types.insert(types.end(), std::begin(unitTypes), std::end(unitTypes));
    layout(types);
    static BlockRequest out{}, in{};
    const BlockRequest answer = unitInputs();
    for (auto _ : state)
        for (int u = 0; u < units; ++u)
            serveUnit(1 + std::size_t(u) * 8, out, in, answer);
    setPerItem(state, std::size_t(units) * 8, "ns/module");
    setPerItem(state, std::size_t(units), "ns/unit");
}

// The peer: the bytes a unit moves (out and in), copied with memcpy.
void BM_MemcpyUnit(benchmark::State &state)
{
    const std::size_t n = std::size_t(state.range(0));
    constexpr std::size_t bytes = unitInputBytes + unitOutputBytes;
    std::vector<char> from(bytes * n, 'a'), to(bytes * n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(to.data() + bytes * i, from.data() + bytes * i, bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setPerItem(state, n, "ns/unit");
}

void BM_Clock(benchmark::State &state)
{
    layout({ClockType});
    BenchRuntime &r = runtime();
    for (auto _ : state)
        r.types[1]->cycle(r.instances[1]);
}

BENCHMARK(BM_CardUnits)->ArgName("units")->Arg(400)->Arg(4000);
BENCHMARK(BM_MemcpyUnit)->ArgName("units")->Arg(400)->Arg(4000);
BENCHMARK(BM_Clock);

// ---- callgrind ----

int countedRun()
{
    BenchRuntime &r = runtime();
    static BlockRequest request{};
    for (int type : countedTypes) {
        for (std::uint32_t kind : {BlockRequestData, BlockRequestStatus}) {
            layout({type});
            callgrindCount(Counted, [&](int) {
                request.kind = kind;
                request.length = 0;
                r.types[1]->request(r.instances[1], &request);
            });
        }
    }
    layout({ClockType});
    callgrindCount(Counted, [&](int) { r.types[1]->cycle(r.instances[1]); });
    return 0;
}

void printInstructionCounts(const char *self)
{
    std::vector<std::pair<int, const char *>> dumps;
    for (int type : countedTypes) {
        dumps.push_back({type, "instructions per kind 5"});
        dumps.push_back({type, "instructions per kind 4"});
    }
    dumps.push_back({ClockType, "instructions per CLOCK cycle"});
    const std::vector<qlonglong> totals = callgrindTotals(self, int(dumps.size()));
    if (totals.empty())
        return;
    for (std::size_t i = 0; i < dumps.size(); ++i)
        std::printf("callgrind type %4d %7.1f %s\n", dumps[i].first, totals[i] < 0 ? -1.0 : double(totals[i]) / Counted,
                    dumps[i].second);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts);
}
