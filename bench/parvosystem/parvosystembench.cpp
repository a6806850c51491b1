// What one exchange of a PARVO station costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per request kind (2 to 5) of one member of each class, and of the plain
// codec loop over the same bytes; then Google Benchmark over stations of a
// coupler and sixteen modules, each exchanged as the fieldbus client does
// (one shared kind 5 through the chain, then the station's input record as
// one shared kind 4), at N = 50 and 10 N = 500 stations (about 2 KiB of
// instances each), beside the codec loop in the same run. The request
// path allocates nothing: the member tables are built once at load.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockmessage.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Counted = 1000;
// A coupler and sixteen modules, in chain order.
const int stationTypes[17] = {9005, 9010, 9013, 9014, 9016, 9017, 9018, 9019, 9020,
                              9021, 9022, 9025, 9026, 9028, 9015, 9027, 9012};
// One member per class: coupler, digital in, digital out, relays, analog in,
// potentiometer, analog out, analog in/out, RTD, thermocouple, TC/O2, pH.
const int classTypes[] = {9005, 9010, 9014, 9016, 9017, 9018, 9020, 9021, 9022, 9025, 9026, 9028};

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksParvoSystem.so"}, 100);
    return *r;
}

void layout(const std::vector<int> &types)
{
    runtime().layout(types);
    runtime().initAll();
}

// The station's input record (zeros) and how many bytes the station reads.
BlockRequest stationInputs(int *length)
{
    layout(std::vector<int>(std::begin(stationTypes), std::end(stationTypes)));
    BenchRuntime &r = runtime();
    BlockRequest in{};
    in.kind = BlockRequestStatus;
    // Reading a zeroed record tells how far the station reads.
    for (std::size_t m = 1; m <= 17; ++m)
        r.types[m]->request(r.instances[m], &in);
    *length = in.length;
    return BlockRequest{}; // status 0 everywhere: every block takes its values
}

int inputBytes = 0;
int outputBytes = 0;

inline void exchange(std::size_t first, BlockRequest &out, BlockRequest &in, const BlockRequest &answer)
{
    BenchRuntime &r = runtime();
    out.kind = BlockRequestData;
    out.length = 0;
    for (std::size_t m = first; m < first + 17; ++m)
        r.types[m]->request(r.instances[m], &out);
    std::memcpy(in.data, answer.data, std::size_t(inputBytes));
    in.kind = BlockRequestStatus;
    in.length = 0;
    for (std::size_t m = first; m < first + 17; ++m)
        r.types[m]->request(r.instances[m], &in);
}

const BlockRequest &answer()
{
    static const BlockRequest a = stationInputs(&inputBytes);
    return a;
}

void BM_Stations(benchmark::State &state)
{
    const int stations = int(state.range(0));
    const BlockRequest &a = answer();
    std::vector<int> types;
    for (int s = 0; s < stations; ++s)
        types.insert(types.end(), std::begin(stationTypes), std::end(stationTypes));
    layout(types);
    static BlockRequest out{}, in{};
    for (auto _ : state)
        for (int s = 0; s < stations; ++s)
            exchange(1 + std::size_t(s) * 17, out, in, a);
    outputBytes = out.length;
    setPerItem(state, std::size_t(stations), "per exchange");
    setPerItem(state, std::size_t(stations) * 17, "per block");
}

// The peer: the same bytes through the codec alone, a put per output item
// and a get per input item (two-byte items).
inline void codecLoop(BlockRequest &out, BlockRequest &in, const BlockRequest &a)
{
    out.length = 0;
    for (int i = 0; i < outputBytes; i += 2)
        msgPutShort(out.data, out.length, i);
    std::memcpy(in.data, a.data, std::size_t(inputBytes));
    in.length = 0;
    int sum = 0;
    while (in.length + 2 <= inputBytes)
        sum += msgGetShort(in.data, in.length);
    benchmark::DoNotOptimize(sum);
}

void BM_CodecLoop(benchmark::State &state)
{
    const int stations = int(state.range(0));
    const BlockRequest &a = answer();
    static BlockRequest out{}, in{};
    for (auto _ : state)
        for (int s = 0; s < stations; ++s)
            codecLoop(out, in, a);
    setPerItem(state, std::size_t(stations), "per exchange");
}

BENCHMARK(BM_Stations)->ArgName("stations")->Arg(50)->Arg(500);
BENCHMARK(BM_CodecLoop)->ArgName("stations")->Arg(50)->Arg(500);

// ---- callgrind ----

int countedRun()
{
    BenchRuntime &r = runtime();
    static BlockRequest request{};
    const BlockRequest &a = answer();
    for (int type : classTypes) {
        layout({type});
        for (std::uint32_t kind : {BlockRequestDescribe, BlockRequestConfigure, BlockRequestStatus, BlockRequestData})
            callgrindCount(Counted, [&](int) {
                request.kind = kind;
                request.length = 0;
                r.types[1]->request(r.instances[1], &request);
            });
    }
    // The codec over one station's bytes, for scale.
    layout(std::vector<int>(std::begin(stationTypes), std::end(stationTypes)));
    static BlockRequest out{}, in{};
    exchange(1, out, in, a);
    outputBytes = out.length;
    callgrindCount(Counted, [&](int) { exchange(1, out, in, a); });
    callgrindCount(Counted, [&](int) { codecLoop(out, in, a); });
    return 0;
}

void printInstructionCounts(const char *self)
{
    const char *kinds[] = {"kind 2", "kind 3", "kind 4", "kind 5"};
    const int dumps = int(sizeof classTypes / sizeof classTypes[0]) * 4 + 2;
    const std::vector<qlonglong> totals = callgrindTotals(self, dumps);
    if (totals.empty())
        return;
    const auto per = [&](int i) { return totals[std::size_t(i)] < 0 ? -1.0 : double(totals[std::size_t(i)]) / Counted; };
    int i = 0;
    for (int type : classTypes) {
        std::printf("callgrind type %4d", type);
        for (const char *k : kinds)
            std::printf("  %s %7.1f", k, per(i++));
        std::printf("  instructions per request\n");
    }
    std::printf("callgrind station exchange (17 blocks) %9.1f instructions\n", per(i++));
    std::printf("callgrind codec loop, same bytes       %9.1f instructions\n", per(i++));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts);
}
