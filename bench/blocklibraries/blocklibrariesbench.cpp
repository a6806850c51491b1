// What a cycle of the time, limit and debug blocks costs.
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of each of the 19 types; then Google Benchmark over a mixed
// program of LAG1, FILT, LIMIT, EQUAL and FORCEA at N = 1,000 and
// 10 N = 10,000 instances, DELA2 and ALARML apart (at 100 and 1,000: they are
// over a kilobyte each and the pool is 2 MiB), and TIMER and TIME2 apart
// (they read the clock and the local time every cycle). Last, scipy's
// lfilter time per sample over 10,000 and 100,000 samples in the same run.

#include "blockarena.h"
#include "blocklayout.h"
#include "blockloader.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <utility>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
constexpr int ForceA = 953;
const int allTypes[] = {50, 51, 52, 53, 54, 55, 67, 70, 40, 41, 42, 43, 44, 45, 301, 951, 952, 953, 954};

using Program = std::vector<std::pair<BlockFunction, void *>>;

// The three libraries loaded by the loader's rules, in an arena of their own.
struct Runtime {
    BlockArena arena;
    BlockRuntimeContext context{};
    BlockLibraryRegistry registry;
    std::vector<char *> instances;
    std::vector<const BlockTypeEntry *> types;
};

Runtime &runtime()
{
    static Runtime *r = [] {
        auto *created = new Runtime;
        created->context.area.cycleTime = 100;
        for (const char *name : {"Time", "Limit", "Debug"}) {
            const QByteArray path = QByteArray(ZEB_PLUGIN_DIR "/libBlocks") + name + ".so";
            void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle || blockAddLibrary(created->registry, blockResolveExports([handle](const char *symbol) {
                                               return dlsym(handle, symbol);
                                           })) != BlockLibraryCheck::Accepted) {
                std::fprintf(stderr, "cannot load %s\n", path.constData());
                std::exit(1);
            }
        }
        blockBroadcastAddresses(created->registry, created->arena.zeroCell(), &created->context.area);
        return created;
    }();
    return *r;
}

// Lays the types out in the pool, in order (numbers from 1).
void layout(const std::vector<int> &types)
{
    Runtime &r = runtime();
    r.arena.poolReset();
    r.instances.assign(1, nullptr);
    r.types.assign(1, nullptr);
    for (std::size_t i = 0; i < types.size(); ++i) {
        std::uint32_t reference = 0;
        const BlockTypeEntry *entry = blockFindType(r.registry, types[i], &reference);
        char *memory = entry ? static_cast<char *>(r.arena.poolAlloc(std::size_t(blockRoundedSize(*entry)))) : nullptr;
        if (!memory) {
            std::fprintf(stderr, "type %d: pool exhausted or unknown\n", types[i]);
            std::exit(1);
        }
        blockLayoutInstance(memory, *entry, reference, std::uint16_t(i + 1), 0);
        r.instances.push_back(memory);
        r.types.push_back(entry);
    }
}

void connect(int dst, int input, int src, int output)
{
    Runtime &r = runtime();
    const std::size_t d = std::size_t(dst);
    const std::size_t s = std::size_t(src);
    *blockInputCell(r.instances[d], *r.types[d], input) =
        r.arena.handle(blockOutputCell(r.instances[s], *r.types[s], output));
}

Program initAll()
{
    Runtime &r = runtime();
    Program p;
    for (std::size_t i = 1; i < r.instances.size(); ++i) {
        r.types[i]->init(r.instances[i]);
        p.push_back({r.types[i]->cycle, r.instances[i]});
    }
    return p;
}

void run(const Program &p)
{
    for (const auto &step : p)
        step.first(step.second);
}

// FORCEA forced to a value: force at 20, value at 24.
void force(int number, float value)
{
    char *b = runtime().instances[std::size_t(number)];
    const std::int16_t on = 1;
    std::memcpy(b + 20, &on, 2);
    std::memcpy(b + 24, &value, 4);
}

// Groups of FORCEA, LAG1, FILT, LIMIT, EQUAL; each group reads the one before.
Program layoutMix(int instances)
{
    std::vector<int> types;
    const int pattern[] = {ForceA, 52, 55, 44, 42};
    for (int i = 0; i < instances; ++i)
        types.push_back(pattern[i % 5]);
    layout(types);
    for (int g = 0; g * 5 < instances; ++g) {
        const int base = g * 5 + 1;
        if (g)
            connect(base, 0, base - 3, 0); // FORCEA.x <- FILT.Y1 of the group before
        if (base + 1 <= instances)
            connect(base + 1, 1, base, 0); // LAG1.X1 <- FORCEA.y
        if (base + 2 <= instances)
            connect(base + 2, 1, base + 1, 0); // FILT.X1 <- LAG1.Y1
        if (base + 3 <= instances)
            connect(base + 3, 0, base + 2, 0); // LIMIT.X <- FILT.Y1
        if (base + 4 <= instances) {
            connect(base + 4, 0, base + 2, 0); // EQUAL.X1 <- FILT.Y1
            connect(base + 4, 1, base + 1, 0); // EQUAL.X2 <- LAG1.Y1
        }
    }
    const Program p = initAll();
    force(1, 5.0f); // the first FORCEA drives the chain
    return p;
}

// One type, each instance's float inputs on a FORCEA at the front.
Program layoutSingle(int type, int instances)
{
    std::vector<int> types{ForceA};
    types.insert(types.end(), std::size_t(instances), type);
    layout(types);
    const BlockTypeEntry *e = blockFindType(runtime().registry, type);
    for (int n = 2; n <= instances + 1; ++n)
        for (int i = 0; i < e->inputCount; ++i)
            if (blockValueType(e->inputs[i].flags) == BlockTypeFloat)
                connect(n, i, 1, 0);
    return initAll();
}

void perBlock(benchmark::State &state, std::size_t blocks)
{
    state.counters["ns/block"] = benchmark::Counter(double(state.iterations()) * double(blocks),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mix(benchmark::State &state)
{
    const Program p = layoutMix(int(state.range(0)));
    for (auto _ : state)
        run(p);
    perBlock(state, p.size());
}

void BM_Type(benchmark::State &state)
{
    const Program p = layoutSingle(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        run(p);
    perBlock(state, p.size());
}

BENCHMARK(BM_Mix)->ArgName("instances")->Arg(1000)->Arg(10000);
BENCHMARK(BM_Type)->ArgNames({"type", "instances"})->Args({54, 100})->Args({54, 1000})->Args({301, 100})
    ->Args({301, 1000})->Args({67, 1000})->Args({67, 10000})->Args({70, 1000})->Args({70, 10000});

// ---- callgrind ----

// Under callgrind: one dump per type over CountedCycles cycles of one
// instance whose float inputs follow a moving value.
int countedRun()
{
    Runtime &r = runtime();
    for (int type : allTypes) {
        layoutSingle(type, 1);
        const BlockTypeEntry *e = r.types[2];
        void *instance = r.instances[2];
        float *source = reinterpret_cast<float *>(r.instances[1] + 32);
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < CountedCycles; ++i) {
            *source = float(i % 13) - 1.5f;
            e->cycle(instance);
        }
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
    }
    return 0;
}

void printInstructionCounts(const char *self)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("callgrind.out"));
    QProcess valgrind;
    valgrind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    valgrind.start(QStringLiteral("valgrind"),
                   {QStringLiteral("-q"), QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                    QStringLiteral("--callgrind-out-file=") + out, QString::fromLocal8Bit(self),
                    QStringLiteral("--counted")});
    if (!valgrind.waitForFinished(600000) || valgrind.exitCode() != 0) {
        std::printf("callgrind: not run (%s)\n", qPrintable(valgrind.errorString()));
        return;
    }
    int i = 0;
    for (int type : allTypes) {
        QFile file(out + QStringLiteral(".%1").arg(++i));
        qlonglong total = -1;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("totals:") || line.startsWith("summary:"))
                    total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        std::printf("callgrind type %3d %7.1f instructions per cycle\n", type,
                    total < 0 ? -1.0 : double(total) / CountedCycles);
    }
    std::fflush(stdout);
}

// scipy.signal.lfilter on a first-order lag, best of five, ns per sample.
void printScipy()
{
    static const char script[] = R"(
import time, numpy as np
from scipy.signal import lfilter
for n in (10000, 100000):
    x = np.random.default_rng(1).standard_normal(n)
    best = min((lambda t0: (lfilter([0.1 / 1.1], [1.0, -1.0 / 1.1], x), time.perf_counter() - t0)[1])(time.perf_counter()) for _ in range(5))
    print('scipy.signal.lfilter %6d samples: %.2f ns per sample' % (n, best / n * 1e9))
)";
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::printf("scipy: not run\n");
        return;
    }
    std::fputs(python.readAllStandardOutput().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--counted") == 0)
        return countedRun();
    printInstructionCounts(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printScipy();
    return 0;
}
