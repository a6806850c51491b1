// What a cycle of the universal controller CONTRU costs.
//
// Without arguments: runs itself under callgrind for the instructions per
// cycle of one CONTRU with Cfunc 0, 1 and 2 in automatic and with Cfunc 0
// during a heating test, beside the bare PID step of the control law and a
// LINEAR block. Then Google Benchmark runs N = 100 and 10 N = 1,000 CONTRU
// instances per cycle (the 2 MiB pool holds about 1,200), and 200 for the
// aim of under 0.1 ms per cycle, with the same counts of LINEAR blocks and
// of bare PID steps, in one run. CONTRU2 is counted in its default set-up and
// in its heaviest (CType 2, ramps on, GadapMode 5, Covc 3, three-point), and
// 80, 200 and 800 of each run per cycle (aim: 200 under 0.2 ms).

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockscontru.h"
#include "callgrindrun.h"
#include "pidlaw.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int CountedCycles = 10000;
constexpr int Gap = 20;
constexpr int Linear = 7;
constexpr int PvInput = 6;
constexpr int Pv1Input = 17;

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksContru.so", ZEB_PLUGIN_DIR "/libBlocksLinear.so"}, 100);
    return *r;
}

// CONTRU2's heaviest set-up: ratio of Pv1 to Pv1 + Pv2, both ramps, gain
// scheduling by deviation, override on both sides, three-point.
void heaviest(Contru2Instance *b)
{
    b->p.cfunc = 1;
    b->p.ymin = -100;
    b->p.cType = 2;
    b->p.rtPos = b->p.rtNeg = 60;
    b->p.gadapMode = 5;
    b->p.covc = 3;
    b->p.spUser = 0.5f;
}

// A GAP as the process value's source, then `count` blocks of the type reading it.
BlockProgram layoutBlocks(int typeId, int count, int cfunc, bool heavy = false)
{
    BenchRuntime &r = runtime();
    std::vector<int> ids{Gap};
    ids.insert(ids.end(), std::size_t(count), typeId);
    r.layout(ids);
    for (int i = 2; i <= count + 1; ++i) {
        r.connect(i, typeId == ContruType ? PvInput : (typeId == Contru2Type ? Pv1Input : 0), 1, 0);
        if (typeId == Contru2Type) {
            Contru2Instance *b = reinterpret_cast<Contru2Instance *>(r.instances[std::size_t(i)]);
            b->p.spUser = 100;
            if (heavy)
                heaviest(b);
        }
        if (typeId == ContruType) {
            ContruInstance *b = reinterpret_cast<ContruInstance *>(r.instances[std::size_t(i)]);
            b->p.cfunc = std::int16_t(cfunc);
            b->p.ymin = cfunc == 0 ? 0 : (cfunc == 1 ? -100 : -110);
            b->p.ymax = cfunc == 2 ? 110 : 100;
            b->p.spUser = 100;
        }
    }
    BlockProgram program = r.initAll();
    program.erase(program.begin()); // the source is written, not run
    return program;
}

float *source() { return reinterpret_cast<float *>(runtime().instances[1] + runtime().types[1]->outputs[0].offset); }

float processValue(int i) { return 90.0f + float(i % 200) * 0.1f; }

void BM_Contru(benchmark::State &state)
{
    const BlockProgram program = layoutBlocks(ContruType, int(state.range(0)), 0);
    float *pv = source();
    int i = 0;
    for (auto _ : state) {
        *pv = processValue(i++);
        runProgram(program);
    }
    setPerItem(state, program.size(), "ns/block");
}

void BM_Contru2(benchmark::State &state)
{
    const BlockProgram program = layoutBlocks(Contru2Type, int(state.range(0)), 0, state.range(1) != 0);
    float *pv = source();
    int i = 0;
    for (auto _ : state) {
        *pv = processValue(i++);
        runProgram(program);
    }
    setPerItem(state, program.size(), "ns/block");
}

void BM_Linear(benchmark::State &state)
{
    const BlockProgram program = layoutBlocks(Linear, int(state.range(0)), 0);
    float *pv = source();
    int i = 0;
    for (auto _ : state) {
        *pv = processValue(i++);
        runProgram(program);
    }
    setPerItem(state, program.size(), "ns/block");
}

PidRecord pidRecord()
{
    PidRecord r;
    std::memset(&r, 0, sizeof r);
    r.form = PidPosition;
    r.inverse = 1;
    r.incrementVariant = 1;
    r.dt = 0.1f;
    r.pbHeat = r.pbActive = 500;
    r.tn = 24;
    r.td = 6;
    r.vd = 4;
    r.fwP = r.fwD = 1;
    r.ymax = 100;
    r.w = 100;
    return r;
}

void BM_PidStep(benchmark::State &state)
{
    std::vector<PidRecord> records(std::size_t(state.range(0)), pidRecord());
    int i = 0;
    for (auto _ : state) {
        const float x = processValue(i++);
        for (PidRecord &r : records) {
            r.x = x;
            pidStep(r);
        }
        benchmark::DoNotOptimize(records.data());
    }
    setPerItem(state, records.size(), "ns/step");
}

BENCHMARK(BM_Contru)->ArgName("blocks")->Arg(100)->Arg(200)->Arg(1000);
// 2548 bytes each: 800 CONTRU2 fill most of the 2 MiB pool, so N is 80 here.
BENCHMARK(BM_Contru2)->ArgNames({"blocks", "heaviest"})->Args({80, 0})->Args({200, 0})->Args({800, 0})
    ->Args({80, 1})->Args({200, 1})->Args({800, 1});
BENCHMARK(BM_Linear)->ArgName("blocks")->Arg(100)->Arg(200)->Arg(1000);
BENCHMARK(BM_PidStep)->ArgName("records")->Arg(100)->Arg(200)->Arg(1000);

const char *const countedNames[] = {"CONTRU two-point", "CONTRU three-point", "CONTRU step output",
                                    "CONTRU heating test", "CONTRU2 default", "CONTRU2 heaviest",
                                    "bare pidStep", "LINEAR"};

int countedRun()
{
    for (int cfunc : {0, 1, 2}) {
        const BlockProgram program = layoutBlocks(ContruType, 1, cfunc);
        float *pv = source();
        callgrindCount(CountedCycles, [&](int i) {
            *pv = processValue(i);
            runProgram(program);
        });
    }
    // A heating test: the process value waits steady until the output steps,
    // then rises; counted from the step on.
    {
        const BlockProgram program = layoutBlocks(ContruType, 1, 0);
        ContruInstance *b = reinterpret_cast<ContruInstance *>(runtime().instances[2]);
        b->p.spUser = 500;
        float *pv = source();
        *pv = 0;
        b->man = 1;
        runProgram(program);
        b->tuneStart = 1;
        for (int i = 0; i < 5000 && b->tuneState != 103; ++i)
            runProgram(program);
        if (b->tuneState != 103)
            std::fprintf(stderr, "heating test did not start (TuneState %d)\n", b->tuneState);
        callgrindCount(CountedCycles, [&](int i) {
            *pv = float(i) * 0.01f;
            runProgram(program);
        });
    }
    for (bool heavy : {false, true}) {
        const BlockProgram program = layoutBlocks(Contru2Type, 1, 0, heavy);
        float *pv = source();
        callgrindCount(CountedCycles, [&](int i) {
            *pv = processValue(i) * 0.01f;
            runProgram(program);
        });
    }
    PidRecord r = pidRecord();
    callgrindCount(CountedCycles, [&](int i) {
        r.x = processValue(i);
        pidStep(r);
    });
    const BlockProgram linear = layoutBlocks(Linear, 1, 0);
    float *pv = source();
    callgrindCount(CountedCycles, [&](int i) {
        *pv = processValue(i);
        runProgram(linear);
    });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runCountedOrBenchmarks(argc, argv, countedRun, [](const char *self) {
        printCallgrindCounts(self, countedNames, CountedCycles);
    }, [] { std::printf("aims: 200 CONTRU under 0.1 ms per cycle, 200 CONTRU2 under 0.2 ms per cycle\n"); });
}
