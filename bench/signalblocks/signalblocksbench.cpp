// What a cycle of the logic, selection, conversion and trigonometric blocks
// costs.
//
// Without arguments: runs itself under callgrind for the instruction count
// per cycle of each of the 35 types (inputs on a moving value and a toggling
// byte), then Google Benchmark over chains of N = 1,000 and 10 N = 10,000
// instances of AND, OR, NOT, SELV1, EXTR, TRUNC and SIN (and of the heavier
// STEP, MONO, TIME1 and 2OF3), each instance reading the one before, and
// last numpy's float32 sin per element over 1,000 and 10,000 values.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "callgrindrun.h"
#include "pythonpeer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int CountedCycles = 1000;

struct TypeName {
    int id;
    const char *name;
};
const TypeName typeNames[] = {
    {60, "AND"},   {61, "NOT"},   {62, "OR"},    {63, "BOUNCE"}, {64, "EXOR"},   {65, "FLIP"},   {66, "MONO"},
    {68, "STEP"},  {69, "TIME1"}, {6, "SELD"},   {30, "EXTR"},   {31, "PEAK"},   {32, "TRST"},   {33, "SELC"},
    {34, "SELP"},  {35, "SELV1"}, {36, "SOUT"},  {37, "REZEPT"}, {38, "2OF3"},   {39, "SELV2"},  {2, "AOCTET"},
    {71, "ABIN"},  {72, "TRUNC"}, {73, "PULS"},  {74, "COUN"},   {75, "MEAN"},   {76, "COUN2"},  {80, "SIN"},
    {81, "COS"},   {82, "TAN"},   {83, "COT"},   {84, "ASIN"},   {85, "ACOS"},   {86, "ATAN"},   {87, "ACOT"},
};

BenchRuntime &runtime()
{
    static BenchRuntime *r = new BenchRuntime(
        {ZEB_PLUGIN_DIR "/libBlocksLogic.so", ZEB_PLUGIN_DIR "/libBlocksSelect.so", ZEB_PLUGIN_DIR "/libBlocksConv.so",
         ZEB_PLUGIN_DIR "/libBlocksTrig.so"},
        100);
    return *r;
}

char *allocate(std::size_t size)
{
    char *memory = static_cast<char *>(runtime().arena.poolAlloc(size));
    if (!memory) {
        std::fprintf(stderr, "pool exhausted\n");
        std::exit(1);
    }
    return memory;
}

// `count` instances of the type; input 0 of each reads output 0 of the one
// before (the first reads `source`), the other inputs stay open.
BlockProgram layoutChain(int typeId, int count, char *source)
{
    BenchRuntime &r = runtime();
    std::uint32_t reference = 0;
    const BlockTypeEntry *entry = blockFindType(r.registry, typeId, &reference);
    BlockProgram program;
    char *previous = source;
    for (int i = 0; i < count; ++i) {
        char *memory = allocate(std::size_t(blockRoundedSize(*entry)));
        blockLayoutInstance(memory, *entry, reference, std::uint16_t(i + 1), 0);
        if (entry->inputCount > 0)
            *blockInputCell(memory, *entry, 0) = r.arena.handle(previous);
        entry->init(memory);
        program.push_back({entry->cycle, memory});
        previous = memory + entry->outputs[0].offset;
    }
    return program;
}

void BM_Chain(benchmark::State &state)
{
    runtime().arena.poolReset();
    char *source = allocate(4);
    const BlockProgram program = layoutChain(int(state.range(0)), int(state.range(1)), source);
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 700.0f ? -700.0f : x + 1.5f; // a moving angle and a toggling low byte
        std::memcpy(source, &x, 4);
        runProgram(program);
    }
    setPerItem(state, program.size());
}

void chainArguments(benchmark::internal::Benchmark *b)
{
    for (int type : {60, 62, 61, 35, 30, 72, 80, 68, 66, 69, 38})
        for (int count : {1000, 10000})
            b->Args({type, count});
}
BENCHMARK(BM_Chain)->Apply(chainArguments);

// ---- callgrind ----

// Under callgrind: one dump per type over CountedCycles cycles of one
// instance whose float inputs read a moving value and byte inputs a
// toggling byte.
int countedRun()
{
    BenchRuntime &r = runtime();
    for (const TypeName &t : typeNames) {
        r.arena.poolReset();
        float *value = reinterpret_cast<float *>(allocate(4));
        char *byte = allocate(4);
        std::uint32_t reference = 0;
        const BlockTypeEntry *entry = blockFindType(r.registry, t.id, &reference);
        char *memory = allocate(std::size_t(blockRoundedSize(*entry)));
        blockLayoutInstance(memory, *entry, reference, 1, 0);
        for (int i = 0; i < entry->inputCount; ++i) {
            const bool isFloat = blockValueType(entry->inputs[i].flags) == BlockTypeFloat;
            *blockInputCell(memory, *entry, i) = r.arena.handle(isFloat ? static_cast<void *>(value) : byte);
        }
        entry->init(memory);
        callgrindCount(
            CountedCycles,
            [&](int i) {
                *value = float(i % 13) * 0.25f - 1.5f;
                *byte = char(i / 3 & 1);
                entry->cycle(memory);
            },
            t.name);
    }
    return 0;
}

void printInstructionCounts(const char *self)
{
    const std::vector<qlonglong> totals = callgrindTotals(self, int(std::size(typeNames)));
    if (totals.empty())
        return;
    std::printf("%-8s %5s %s\n", "type", "id", "instructions per cycle (callgrind)");
    for (std::size_t i = 0; i < totals.size(); ++i)
        std::printf("%-8s %5d %8.1f\n", typeNames[i].name, typeNames[i].id,
                    totals[i] < 0 ? -1.0 : double(totals[i]) / CountedCycles);
    std::fflush(stdout);
}

// numpy's float32 sin per element, from the same run.
void printNumpyPeer()
{
    printPythonPeer(
        "numpy", QStringLiteral("import timeit, numpy as np\n"
                                "for n in (1000, 10000):\n"
                                "    a = np.linspace(-12.0, 12.0, n, dtype=np.float32)\n"
                                "    t = min(timeit.repeat(lambda: np.sin(a), number=200, repeat=7)) / 200\n"
                                "    print('numpy float32 sin %6d values: %.2f ns per element' % (n, t * 1e9 / n))\n"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, printInstructionCounts, printNumpyPeer);
}
