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

#include "blockarena.h"
#include "blocklayout.h"
#include "blockloader.h"
#include "blockssystem.h"
#include "hardware.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;
enum { Boardtemp = 9994, EthPortA = 9997, TZtest = 9998, EEPTest = 9999 };

using Program = std::vector<std::pair<BlockFunction, void *>>;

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
        const char *path = ZEB_PLUGIN_DIR "/libBlocksSystem.so";
        void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle || blockAddLibrary(created->registry, blockResolveExports([handle](const char *symbol) {
                                           return dlsym(handle, symbol);
                                       })) != BlockLibraryCheck::Accepted) {
            std::fprintf(stderr, "cannot load %s\n", path);
            std::exit(1);
        }
        blockBroadcastAddresses(created->registry, created->arena.zeroCell(), &created->context.area);
        return created;
    }();
    return *r;
}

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

// Init of every instance with TZtest's start line kept off the output.
Program initAll()
{
    Runtime &r = runtime();
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    Program p;
    for (std::size_t i = 1; i < r.instances.size(); ++i) {
        r.types[i]->init(r.instances[i]);
        p.push_back({r.types[i]->cycle, r.instances[i]});
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    return p;
}

void run(const Program &p)
{
    for (const auto &step : p)
        step.first(step.second);
}

// EthPortA in manual mode, its texts the defaults (all four pass).
void manual(int number) { reinterpret_cast<EthPortInstance *>(runtime().instances[std::size_t(number)])->dhcp = 1; }

Program layoutMix(int instances, bool manualPorts)
{
    std::vector<int> types;
    const int pattern[] = {Boardtemp, EthPortA, EEPTest};
    for (int i = 0; i < instances; ++i)
        types.push_back(pattern[i % 3]);
    layout(types);
    const Program p = initAll();
    if (manualPorts)
        for (int n = 2; n <= instances; n += 3)
            manual(n);
    run(p); // EEPTest's first read
    return p;
}

Program layoutSingle(int type, int instances)
{
    layout(std::vector<int>(std::size_t(instances), type));
    return initAll();
}

void perBlock(benchmark::State &state, std::size_t blocks)
{
    state.counters["ns/block"] = benchmark::Counter(double(state.iterations()) * double(blocks),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mix(benchmark::State &state)
{
    const Program p = layoutMix(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        run(p);
    perBlock(state, p.size());
}

void BM_TZtest(benchmark::State &state)
{
    const Program p = layoutSingle(TZtest, int(state.range(0)));
    for (auto _ : state)
        run(p);
    perBlock(state, p.size());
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
    perBlock(state, std::size_t(n));
}

BENCHMARK(BM_Mix)->ArgNames({"instances", "manual"})->Args({1000, 0})->Args({10000, 0})->Args({1000, 1})->Args({10000, 1});
BENCHMARK(BM_TZtest)->ArgName("instances")->Arg(100)->Arg(1000);
BENCHMARK(BM_BareBoardTemp)->ArgName("calls")->Arg(1000)->Arg(10000);

// ---- callgrind ----

const char *const countedNames[] = {"Boardtemp idle", "Boardtemp read (11th)", "EthPortA automatic",
                                    "EthPortA manual", "TZtest", "EEPTest steady slot", "hwReadBoardtemp bare"};

void counted(BlockFunction cycle, void *instance)
{
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < CountedCycles; ++i)
        cycle(instance);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
}

int countedRun()
{
    Runtime &r = runtime();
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
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < CountedCycles; ++i)
        hwReadBoardtemp(&t);
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS;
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
    for (const char *name : countedNames) {
        QFile file(out + QStringLiteral(".%1").arg(++i));
        qlonglong total = -1;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("totals:") || line.startsWith("summary:"))
                    total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        std::printf("callgrind %-24s %7.1f instructions per cycle\n", name,
                    total < 0 ? -1.0 : double(total) / CountedCycles);
    }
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
    return 0;
}
