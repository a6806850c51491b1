// What the HMI variable blocks cost per cycle and the slave data blocks per
// request pair (kind 4, then kind 5, as the user server sends them).
//
// Without arguments: runs itself under callgrind for the instruction counts
// per cycle of AINPH, DINPH, AOUTH and DOUTH and per request pair of AREAD32,
// AREAD16, AWRITE32, AWRITE16 and DWRITE; then Google Benchmark over cycles
// of the four HMI types mixed and over request pairs of each data type, at
// N = 1,000 and 10 N = 10,000 instances, beside a memcpy of the 32 bytes a
// pair moves, in the same run.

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
#include <vector>

namespace {

constexpr int Counted = 1000;
constexpr int Ainpb = 901;
constexpr int Dinpb = 902;
const int hmiTypes[] = {909, 910, 911, 912};
const int dataTypes[] = {191, 192, 195, 196, 197};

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
        for (const char *name : {"Var", "Comm"}) {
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

float &floatAt(int number, int offset) { return *reinterpret_cast<float *>(runtime().instances[std::size_t(number)] + offset); }

// AINPB (float) and DINPB (byte) feed the HMI blocks; each group of four
// reads them. Returns the HMI instances in order.
std::vector<int> layoutHmi(int instances)
{
    std::vector<int> types{Ainpb, Dinpb};
    for (int i = 0; i < instances; ++i)
        types.push_back(hmiTypes[i % 4]);
    layout(types);
    Runtime &r = runtime();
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
    Runtime &r = runtime();
    for (int n : numbers)
        r.types[std::size_t(n)]->cycle(r.instances[std::size_t(n)]);
}

// One data type, its inputs on AINPB.
std::vector<int> layoutData(int type, int instances)
{
    std::vector<int> types{Ainpb};
    types.insert(types.end(), std::size_t(instances), type);
    layout(types);
    Runtime &r = runtime();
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

void perItem(benchmark::State &state, std::size_t items, const char *name)
{
    state.counters[name] = benchmark::Counter(double(state.iterations()) * double(items),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HmiCycle(benchmark::State &state)
{
    const std::vector<int> numbers = layoutHmi(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        floatAt(1, 20) = float(++i % 7); // the inputs move: the blocks follow and compare
        cycleAll(numbers);
    }
    perItem(state, numbers.size(), "ns/block");
}

void BM_RequestPair(benchmark::State &state)
{
    const std::vector<int> numbers = layoutData(int(state.range(0)), int(state.range(1)));
    Runtime &r = runtime();
    const BlockTypeEntry *e = r.types[2];
    static BlockRequest request{};
    for (int k = 0; k < 32; ++k)
        request.data[k] = char(0x41 + k % 3);
    for (auto _ : state)
        for (int n : numbers)
            requestPair(e, r.instances[std::size_t(n)], request);
    perItem(state, numbers.size(), "ns/pair");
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
    perItem(state, n, "ns/copy");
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
    Runtime &r = runtime();
    for (int k = 0; k < 4; ++k) {
        layoutHmi(4);
        const int n = 3 + k;
        const BlockTypeEntry *e = r.types[std::size_t(n)];
        void *instance = r.instances[std::size_t(n)];
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < Counted; ++i) {
            floatAt(1, 20) = float(i % 13) - 1.5f;
            e->cycle(instance);
        }
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
    }
    static BlockRequest request{};
    for (int type : dataTypes) {
        layoutData(type, 1);
        const BlockTypeEntry *e = r.types[2];
        void *instance = r.instances[2];
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < Counted; ++i)
            requestPair(e, instance, request);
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
    std::vector<std::pair<int, const char *>> dumps;
    for (int type : hmiTypes)
        dumps.push_back({type, "instructions per cycle"});
    for (int type : dataTypes)
        dumps.push_back({type, "instructions per kind-4 + kind-5 pair"});
    int i = 0;
    for (const auto &dump : dumps) {
        QFile file(out + QStringLiteral(".%1").arg(++i));
        qlonglong total = -1;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith("totals:") || line.startsWith("summary:"))
                    total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
        std::printf("callgrind type %3d %7.1f %s\n", dump.first, total < 0 ? -1.0 : double(total) / Counted,
                    dump.second);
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
