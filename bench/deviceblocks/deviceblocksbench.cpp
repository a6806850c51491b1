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

#include "blockarena.h"
#include "blocklayout.h"
#include "blockloader.h"
#include "blockmessage.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int Counted = 1000;
const int unitTypes[8] = {9111, 9112, 9113, 9114, 9131, 9132, 9151, 9152};
const int countedTypes[] = {9111, 9113, 9115, 9131, 9151, 9171, 9108, 9013, 9016, 9017, 9020, 9030};
constexpr int ClockType = 9103;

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
        for (const char *name : {"Device", "Parvo1"}) {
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
        entry->init(memory);
        r.instances.push_back(memory);
        r.types.push_back(entry);
    }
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
    Runtime &r = runtime();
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
    state.counters["ns/module"] = benchmark::Counter(double(state.iterations()) * units * 8,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ns/unit"] = benchmark::Counter(double(state.iterations()) * units,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
    state.counters["ns/unit"] = benchmark::Counter(double(state.iterations()) * double(n),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Clock(benchmark::State &state)
{
    layout({ClockType});
    Runtime &r = runtime();
    for (auto _ : state)
        r.types[1]->cycle(r.instances[1]);
}

BENCHMARK(BM_CardUnits)->ArgName("units")->Arg(400)->Arg(4000);
BENCHMARK(BM_MemcpyUnit)->ArgName("units")->Arg(400)->Arg(4000);
BENCHMARK(BM_Clock);

// ---- callgrind ----

int countedRun()
{
    Runtime &r = runtime();
    static BlockRequest request{};
    for (int type : countedTypes) {
        for (std::uint32_t kind : {BlockRequestData, BlockRequestStatus}) {
            layout({type});
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            for (int i = 0; i < Counted; ++i) {
                request.kind = kind;
                request.length = 0;
                r.types[1]->request(r.instances[1], &request);
            }
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS;
        }
    }
    layout({ClockType});
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < Counted; ++i)
        r.types[1]->cycle(r.instances[1]);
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
    std::vector<std::pair<int, const char *>> dumps;
    for (int type : countedTypes) {
        dumps.push_back({type, "instructions per kind 5"});
        dumps.push_back({type, "instructions per kind 4"});
    }
    dumps.push_back({ClockType, "instructions per CLOCK cycle"});
    int i = 0;
    for (const auto &dump : dumps) {
        QFile file(out + QStringLiteral(".%1").arg(++i));
        qlonglong total = -1;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("totals:") || line.startsWith("summary:"))
                    total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        std::printf("callgrind type %4d %7.1f %s\n", dump.first, total < 0 ? -1.0 : double(total) / Counted, dump.second);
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
