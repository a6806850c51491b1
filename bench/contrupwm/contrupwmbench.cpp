// What a cycle of PWM, FASTPWM and PLANTTUTG costs.
//
// Without arguments: runs itself under callgrind for the instructions per
// cycle of one PWM, one FASTPWM with four channels, one PLANTTUTG in a plain
// cycle and in a cycle that refits both branches (two double-precision
// bisections each), beside a LINEAR block. Then Google Benchmark times a
// refit cycle alone (aim: under 50 us), and N = 100, 200 and 10 N = 1,000
// PLANTTUTG per cycle (aim: 200 under 0.1 ms; 1272 bytes each, so 2,000 do
// not fit the 2 MiB pool), beside as many LINEAR blocks, and 3 and 30 PWM
// (the table holds 32 channels). No block allocates in its cycle.

#include "benchcounter.h"
#include "benchmain.h"
#include "benchruntime.h"
#include "blockscontru.h"
#include "callgrindrun.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int CountedCycles = 10000;
constexpr int Gap = 20;
constexpr int Linear = 7;
constexpr int PwmDuty = 1;
constexpr int PlantAv1 = 3;
constexpr int FastPwmFirstDuty = 4;

BenchRuntime &runtime()
{
    static BenchRuntime *r =
        new BenchRuntime({ZEB_PLUGIN_DIR "/libBlocksContru.so", ZEB_PLUGIN_DIR "/libBlocksLinear.so"}, 100);
    return *r;
}

// A GAP as the source, then `count` blocks of the type reading it.
BlockProgram layoutBlocks(int typeId, int count)
{
    BenchRuntime &r = runtime();
    std::vector<int> ids{Gap};
    ids.insert(ids.end(), std::size_t(count), typeId);
    r.layout(ids);
    for (int i = 2; i <= count + 1; ++i) {
        if (typeId == FastPwmType) {
            for (int k = 0; k < 4; ++k)
                r.connect(i, FastPwmFirstDuty + k, 1, 0);
        } else {
            r.connect(i, typeId == PwmType ? PwmDuty : (typeId == PlantTuTgType ? PlantAv1 : 0), 1, 0);
        }
    }
    BlockProgram program = r.initAll();
    program.erase(program.begin()); // the source is written, not run
    return program;
}

float *source() { return reinterpret_cast<float *>(runtime().instances[1] + runtime().types[1]->outputs[0].offset); }

float input(int i) { return float(i % 100); }

PlantInstance *plant(int number) { return reinterpret_cast<PlantInstance *>(runtime().instances[std::size_t(number)]); }

void BM_Blocks(benchmark::State &state, int typeId)
{
    const BlockProgram program = layoutBlocks(typeId, int(state.range(0)));
    float *in = source();
    int i = 0;
    for (auto _ : state) {
        *in = input(i++);
        runProgram(program);
    }
    setPerItem(state, program.size(), "ns/block");
}

void BM_PlantTuTg(benchmark::State &state) { BM_Blocks(state, PlantTuTgType); }
void BM_Linear(benchmark::State &state) { BM_Blocks(state, Linear); }
void BM_Pwm(benchmark::State &state) { BM_Blocks(state, PwmType); }

// One plant whose parameters change every cycle: both branches refit.
void BM_PlantRefit(benchmark::State &state)
{
    const BlockProgram program = layoutBlocks(PlantTuTgType, 1);
    PlantInstance *b = plant(2);
    int i = 0;
    for (auto _ : state) {
        b->p.tu1 = 10.0f + float(i++ % 50);
        b->paramsChanged = 1;
        runProgram(program);
    }
    setPerItem(state, 1, "ns/refit");
}

BENCHMARK(BM_PlantRefit);
BENCHMARK(BM_PlantTuTg)->ArgName("blocks")->Arg(100)->Arg(200)->Arg(1000);
BENCHMARK(BM_Linear)->ArgName("blocks")->Arg(100)->Arg(200)->Arg(1000);
BENCHMARK(BM_Pwm)->ArgName("blocks")->Arg(3)->Arg(30);

const char *const countedNames[] = {"PWM", "FASTPWM (4 channels)", "PLANTTUTG", "PLANTTUTG refit", "LINEAR"};

int countedRun()
{
    for (int type : {PwmType, FastPwmType, PlantTuTgType}) {
        const BlockProgram program = layoutBlocks(type, 1);
        float *in = source();
        callgrindCount(CountedCycles, [&](int i) {
            *in = input(i);
            runProgram(program);
        });
    }
    {
        const BlockProgram program = layoutBlocks(PlantTuTgType, 1);
        PlantInstance *b = plant(2);
        callgrindCount(CountedCycles, [&](int i) {
            b->p.tu1 = 10.0f + float(i % 50);
            b->paramsChanged = 1;
            runProgram(program);
        });
    }
    const BlockProgram linear = layoutBlocks(Linear, 1);
    float *in = source();
    callgrindCount(CountedCycles, [&](int i) {
        *in = input(i);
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
    }, [] { std::printf("aims: a refit cycle under 50 us, 200 PLANTTUTG under 0.1 ms per cycle\n"); });
}
