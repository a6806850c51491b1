// What one call of the controllers' control law costs.
//
// Without arguments: runs itself under callgrind for the instructions per
// call of pidStep (position and increment form), shapeOutput, pulseStep and
// stepOutput, beside a bare textbook PID step (position form, filtered D,
// clamped integral) and the counted loop around an empty call. Then Google
// Benchmark steps N = 1,000 and 10 N = 10,000 PID records, and the textbook
// PID over the same counts, in one run.

#include "benchcounter.h"
#include "benchmain.h"
#include "callgrindrun.h"
#include "outputshaping.h"
#include "pidlaw.h"
#include "pulsestage.h"
#include "stepoutput.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr int CountedCalls = 10000;

// The peer: a plain PID with a filtered D and a clamped integral.
struct TextbookPid {
    float kp = 0.2f, ti = 24, td = 6, n = 4, dt = 0.1f;
    float integral = 0, d = 0, ePrev = 0, lo = 0, hi = 100;
    float step(float w, float x)
    {
        const float e = w - x;
        const float a = td / (td + n * dt);
        d = a * d + a * n * (e - ePrev);
        ePrev = e;
        integral = std::clamp(integral + dt / ti * e, lo / kp, hi / kp);
        return std::clamp(kp * (e + integral + d), lo, hi);
    }
};

PidRecord pidRecord(std::uint8_t form)
{
    PidRecord r;
    std::memset(&r, 0, sizeof r);
    r.form = form;
    r.inverse = 1;
    r.incrementVariant = 1;
    r.dt = 0.1f;
    r.pbHeat = r.pbActive = 500;
    r.tn = 24;
    r.td = 6;
    r.vd = 4;
    r.fwP = r.fwD = 1;
    r.ymax = 100;
    r.w = 50;
    return r;
}

// Process values from a table, so that the counted loops cost little beside the call.
float processValues[256];
void fillProcessValues()
{
    for (std::size_t k = 0; k < std::size(processValues); ++k)
        processValues[k] = float(k % 200) * 0.3f;
}
float processValue(int i) { return processValues[std::size_t(i) & 255]; }

void BM_PidStep(benchmark::State &state)
{
    std::vector<PidRecord> records(std::size_t(state.range(0)), pidRecord(PidPosition));
    int i = 0;
    for (auto _ : state) {
        for (PidRecord &r : records) {
            r.x = processValue(i);
            pidStep(r);
        }
        benchmark::DoNotOptimize(records.data());
        ++i;
    }
    setPerItem(state, records.size(), "ns/step");
}

void BM_TextbookPid(benchmark::State &state)
{
    std::vector<TextbookPid> records(std::size_t(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        for (TextbookPid &r : records)
            benchmark::DoNotOptimize(r.step(50, processValue(i)));
        ++i;
    }
    setPerItem(state, records.size(), "ns/step");
}

BENCHMARK(BM_PidStep)->ArgName("records")->Arg(1000)->Arg(10000);
BENCHMARK(BM_TextbookPid)->ArgName("records")->Arg(1000)->Arg(10000);

const char *const countedNames[] = {"pidStep position", "pidStep increment", "shapeOutput", "pulseStep",
                                    "stepOutput automatic", "stepOutput manual", "textbook PID",
                                    "loop and empty call"};

// What the counted loop itself costs: the same loop around a call that does nothing.
__attribute__((noinline)) void emptyStep(PidRecord &r) { asm volatile("" : : "r"(&r) : "memory"); }

int countedRun()
{
    for (std::uint8_t form : {PidPosition, PidIncrement}) {
        PidRecord r = pidRecord(form);
        callgrindCount(CountedCalls, [&](int i) {
            r.x = processValue(i);
            pidStep(r);
        });
    }
    OutputShaping s{};
    ShapingInputs in{true, false, true, 10, 0.1f, 0, 100};
    shapeOutput(s, 20, in);
    in.restart = false;
    callgrindCount(CountedCalls, [&](int i) { shapeOutput(s, processValue(i) * 0.5f, in); });
    PulseStage p{};
    p.restart = 1;
    p.dt = 0.1f;
    p.heatPeriod = p.coolPeriod = 10;
    pulseStep(p);
    p.restart = 0;
    callgrindCount(CountedCalls, [&](int i) {
        p.input = processValue(i) - 30;
        pulseStep(p);
    });
    for (bool manual : {false, true}) {
        stepOutputReleaseAll();
        static StepOutput out{};
        const int index = stepOutputTake(&out);
        stepOutputSetTick(index, 0.1f);
        stepOutputSetTiming(index, StepTiming{60, 500, 2, 0.1f, 1000});
        StepCycleRecord record{};
        record.hold = manual;
        std::uint8_t open, close;
        stepOutputPutRecord(index, record);
        stepOutputStep(index, &open, &close);
        callgrindCount(CountedCalls, [&](int i) {
            record.dy = processValue(i) * 0.01f - 0.3f;
            record.manualChanged = manual && i % 100 == 0;
            record.manual = 5;
            stepOutputPutRecord(index, record);
            stepOutputStep(index, &open, &close);
        });
    }
    TextbookPid t;
    callgrindCount(CountedCalls, [&](int i) { benchmark::DoNotOptimize(t.step(50, processValue(i))); });
    PidRecord empty = pidRecord(PidPosition);
    callgrindCount(CountedCalls, [&](int i) {
        empty.x = processValue(i);
        emptyStep(empty);
    });
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fillProcessValues();
    return runCountedOrBenchmarks(argc, argv, countedRun, [](const char *self) {
        printCallgrindCounts(self, countedNames, CountedCalls, "call");
    });
}
