// What a programmer costs per executed cycle: its cycle, then the program
// data's kind-4 request (handle, change count) and kind-5 poll, on a running
// 256-record program.
//
// Without arguments: runs itself under callgrind for the instructions per
// cycle and pair of PROG1, PROG2 and PROG1DATA; then Google Benchmark over N
// and 10 N instances of each (PROG2 at 600 and 6,000: 10,000 of its 324 bytes
// do not fit the 2 MiB pool), beside numpy.interp's time per sample in the
// same run.
//
// PROG3: callgrind instructions per cycle of a master and a slave running a
// 60-segment program with a loop, and of the chain walk at init; Google
// Benchmark over 100 and 1,000 two-channel chains (cycle and kind-5 poll),
// beside a Python reference's time per program evaluation of the totals.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockmessage.h"
#include "blocklayout.h"
#include "callgrindrun.h"
#include "channelmodelfixture.h"
#include "pythonpeer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Counted = 1000;
constexpr int Records = 256;
const int programmerTypes[] = {24, 25, 26};
constexpr int Prog3 = 27;

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksProg.so"}, 100);
    return *r;
}

// Ramps and holds of 1000 s each, so that no programmer ends while measured.
BlockHandle loadProgram()
{
    std::vector<char> bytes(12 + 12 * Records, 0);
    const float band = 1e6f;
    const std::int16_t number = 1, count = Records;
    std::memcpy(bytes.data(), &band, 4);
    std::memcpy(bytes.data() + 4, &band, 4);
    std::memcpy(bytes.data() + 8, &number, 2);
    std::memcpy(bytes.data() + 10, &count, 2);
    for (int k = 0; k < Records; ++k) {
        char *r = bytes.data() + 12 + 12 * k;
        const std::int16_t kind = k == Records - 1 ? 5 : 1;
        const std::uint16_t tracks = std::uint16_t(k & 0x3f);
        const float sp = float((k * 37) % 200);
        const std::int32_t time = k == 0 || k == Records - 1 ? 0 : 1000;
        std::memcpy(r, &kind, 2);
        std::memcpy(r + 2, &tracks, 2);
        std::memcpy(r + 4, &sp, 4);
        std::memcpy(r + 8, &time, 4);
    }
    return runtime().arena.loadProgram(bytes.data(), bytes.size());
}

struct Pair {
    BlockRequest request{};
    BlockHandle program = 0;
    std::int16_t changeCount = 0;
};

// The runtime's exchange after the cycle: kind 4 with the handle and the
// change count at length 0, then kind 5.
inline void exchange(const BlockTypeEntry *e, void *instance, Pair &p)
{
    BlockRequest &r = p.request;
    r.kind = BlockRequestStatus;
    int pos = 0;
    msgPutLong(r.data, pos, int(p.program));
    msgPutShort(r.data, pos, p.changeCount);
    r.length = 0;
    e->request(instance, &r);
    r.kind = BlockRequestData;
    r.length = 0;
    e->request(instance, &r);
}

// Instances of one type, each started on the program (variables ResetReq 0,
// start 1 for the programmers; Segm 1 for the data block).
std::vector<int> layoutType(int type, int instances, Pair &pair)
{
    BenchRuntime &r = runtime();
    r.layout(std::vector<int>(std::size_t(instances), type));
    pair.program = loadProgram();
    std::vector<int> numbers;
    const int variables = type == 25 ? 88 : 20;
    for (int n = 1; n <= instances; ++n) {
        char *b = r.instances[std::size_t(n)];
        r.types[std::size_t(n)]->init(b);
        exchange(r.types[std::size_t(n)], b, pair); // the handle arrives (and resets)
        if (type != 26) {
            const std::int16_t zero = 0, one = 1;
            std::memcpy(b + variables, &zero, 2);     // ResetReq
            std::memcpy(b + variables + 2, &one, 2);  // start
            std::memcpy(b + variables + 12, &one, 2); // progno
        }
        numbers.push_back(n);
    }
    for (int n : numbers) // the programmers leave reset
        r.types[std::size_t(n)]->cycle(r.instances[std::size_t(n)]);
    return numbers;
}

void BM_ProgrammerCycle(benchmark::State &state)
{
    static Pair pair;
    const std::vector<int> numbers = layoutType(int(state.range(0)), int(state.range(1)), pair);
    BenchRuntime &r = runtime();
    const BlockTypeEntry *e = r.types[1];
    for (auto _ : state) {
        for (int n : numbers)
            e->cycle(r.instances[std::size_t(n)]);
        for (int n : numbers)
            exchange(e, r.instances[std::size_t(n)], pair);
    }
    setPerItem(state, numbers.size(), "ns/programmer");
}

// ---- PROG3 ----

void *instanceOfAddress(const void *address)
{
    BenchRuntime &r = runtime();
    const int count = int(r.instances.size()) - 1;
    if (count <= 0)
        return nullptr;
    const char *end = r.instances.back() + blockRoundedSize(*r.types.back());
    return blockFindInstance(r.instances.data() + 1, count, end, address);
}

// Two channels of 60 segments: times, ramps and holds of an hour, a loop
// back to segment 2 three times, synchronised at segment ends.
void loadChannelProgram()
{
    using channelmodel::Seg;
    channelmodel::clear();
    QVector<Seg> segments{{1, 20}};
    for (int i = 2; i < 59; ++i)
        segments.append(i % 3 == 0 ? Seg{2, float(i), 3600} : i % 3 == 1 ? Seg{3, float(i * 2), 1.0} : Seg{5, 0, 3600});
    segments.append(Seg{7, 2, 3});
    segments.append(Seg{8});
    channelmodel::Header h;
    h.sync = 2;
    channelmodel::addProgram(1, h, {segments, segments});
    BenchRuntime &r = runtime();
    r.context.services.programOps = channelmodel::operations();
    r.context.services.instanceOfAddress = instanceOfAddress;
}

// `chains` master/slave pairs (slave slot input on the master's slot
// output), initialised, started and through their start-up phases.
std::vector<int> layoutChains(int chains)
{
    BenchRuntime &r = runtime();
    loadChannelProgram();
    r.layout(std::vector<int>(std::size_t(2 * chains), Prog3));
    for (int c = 0; c < chains; ++c)
        r.connect(2 * c + 2, 8, 2 * c + 1, 24);
    std::vector<int> numbers;
    for (int n = 1; n <= 2 * chains; ++n) {
        r.types[std::size_t(n)]->init(r.instances[std::size_t(n)]);
        numbers.push_back(n);
    }
    const std::int16_t zero = 0, one = 1;
    for (int k = 0; k < 15; ++k) {
        for (int n : numbers) {
            char *b = r.instances[std::size_t(n)];
            if (n % 2 == 1) { // masters: program 1, reset off, run on
                std::memcpy(b + 122, &one, 2);
                if (k > 12) {
                    std::memcpy(b + 84, &zero, 2);
                    std::memcpy(b + 86, &one, 2);
                }
            }
            r.types[std::size_t(n)]->cycle(b);
        }
    }
    return numbers;
}

void BM_ChannelChains(benchmark::State &state)
{
    const std::vector<int> numbers = layoutChains(int(state.range(0)));
    BenchRuntime &r = runtime();
    static BlockRequest poll{};
    for (auto _ : state) {
        for (int n : numbers)
            r.types[std::size_t(n)]->cycle(r.instances[std::size_t(n)]);
        for (int n : numbers) {
            poll.kind = BlockRequestData;
            poll.length = 0;
            r.types[std::size_t(n)]->request(r.instances[std::size_t(n)], &poll);
        }
    }
    setPerItem(state, numbers.size(), "ns/PROG3");
}

BENCHMARK(BM_ChannelChains)->ArgName("chains")->Arg(100)->Arg(1000);

BENCHMARK(BM_ProgrammerCycle)->ArgNames({"type", "instances"})
    ->Args({24, 1000})->Args({24, 10000})->Args({25, 600})->Args({25, 6000})->Args({26, 1000})->Args({26, 10000});

// ---- callgrind ----

int countedRun()
{
    static Pair pair;
    for (int type : programmerTypes) {
        const std::vector<int> numbers = layoutType(type, 1, pair);
        BenchRuntime &r = runtime();
        const BlockTypeEntry *e = r.types[1];
        void *instance = r.instances[1];
        callgrindCount(Counted, [&](int) {
            e->cycle(instance);
            exchange(e, instance, pair);
        });
    }
    // PROG3: one chain; the master's and the slave's cycle, then the slave's
    // init with its walk to the master.
    layoutChains(1);
    BenchRuntime &r = runtime();
    const BlockTypeEntry *e = r.types[1];
    callgrindCount(Counted, [&](int) { e->cycle(r.instances[1]); });
    callgrindCount(Counted, [&](int) { e->cycle(r.instances[2]); });
    callgrindCount(Counted, [&](int) { e->init(r.instances[2]); });
    return 0;
}

void printInstructionCounts(const char *self)
{
    const std::size_t pairs = std::size(programmerTypes);
    const std::vector<qlonglong> totals = callgrindTotals(self, int(pairs) + 3);
    if (totals.empty())
        return;
    for (std::size_t i = 0; i < pairs; ++i)
        std::printf("callgrind type %3d %7.1f instructions per cycle with its kind-4/kind-5 pair\n", programmerTypes[i],
                    totals[i] < 0 ? -1.0 : double(totals[i]) / Counted);
    const char *prog3[] = {"PROG3 master, per cycle", "PROG3 slave, per cycle", "PROG3 slave init (chain walk)"};
    for (std::size_t i = 0; i < 3; ++i)
        std::printf("callgrind %s: %.1f instructions\n", prog3[i],
                    totals[pairs + i] < 0 ? -1.0 : double(totals[pairs + i]) / Counted);
    std::fflush(stdout);
}

// numpy.interp over a 256-point path, best of five, ns per sample.
void printNumpy()
{
    static const char script[] = R"(
import time, numpy as np
xp = np.cumsum(np.full(256, 1000.0)); fp = (np.arange(256) * 37 % 200).astype(float)
for n in (1000, 10000):
    x = np.random.default_rng(1).uniform(0, xp[-1], n)
    best = min((lambda t0: (np.interp(x, xp, fp), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(5))
    print('numpy.interp %6d samples: %.2f ns per sample' % (n, best / n * 1e9))
)";
    printPythonPeer("numpy", QString::fromLatin1(script));
}

// The totals of a 60-segment program as the tests' Python reference
// evaluates them, best of five, per program.
void printTotalsReference()
{
    static const char script[] = R"(
import time
program = [(1, 20.0, 0)] + [((2, float(i), 3600) if i % 3 == 0 else (3, i * 2.0, 1.0) if i % 3 == 1 else (5, 0.0, 3600)) for i in range(2, 59)] + [(7, 2, 3), (8, 0.0, 0)]
def total(program):
    previous, durations, segments = 0.0, [], []
    for kind, setpoint, value in program:
        start, end = (setpoint, setpoint) if kind in (1, 4) else (previous, setpoint) if kind in (2, 3) else (previous, previous)
        durations.append(max(value, 0) if kind in (2, 5) else abs(end - start) / value * 60 if kind == 3 and value > 0 else 0.0)
        segments.append((kind, setpoint, value)); previous = end
        if kind == 8: break
    t = sum(durations)
    for at, (kind, target, passes) in enumerate(segments, 1):
        if kind == 7 and 1 < target < at and passes > 1: t += (passes - 1) * sum(durations[int(target) - 1:at])
    return t
for n in (100, 1000):
    best = min((lambda t0: ([total(program) for _ in range(n)], time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(5))
    print('python totals reference %5d programs: %.0f ns per program' % (n, best / n * 1e9))
)";
    printPythonPeer("python", QString::fromLatin1(script));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts, [] {
        printNumpy();
        printTotalsReference();
    });
}
