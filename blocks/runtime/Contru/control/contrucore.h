#pragma once
// The universal controller's own record: the parameters and inputs it works
// on, its operating state, the control stage's switching state and the
// self-tuning record. CONTRU keeps it in its instance memory; the block code
// copies the instance's values in before a cycle and reads the results out.

#include <cstdint>

#pragma pack(push, 4)
// The parameters, copied every cycle (the tuner rewrites the PID sets).
struct ContruSettings {
    std::int32_t cfunc;        // 0 two-point, 1 three-point, 2 step
    std::int32_t direct;       // 1 direct action, 0 inverse
    float pb1, pb2, tn1, tn2, td1, td2, vd1, vd2, tp1, tp2;
    float nzP, nzM, fwP, fwD, hyst, tMot, tpMin;
    float ymin, ymax, y0, range, spLow, spHigh, spUser;
};

// The 14 words kept in the non-volatile record.
struct ContruNvWords {
    std::int32_t off, man, spExt;
    float manual;
    std::int32_t msgHeat, msgCool;
    float kpHeat, tuHeat, tgHeat, vmaxHeat, kpCool, tuCool, tgCool, vmaxCool;
};

// Identified process data and messages of the two tests.
struct TuningResults {
    std::int32_t msgHeat, msgCool;
    float kpHeat, tuHeat, tgHeat, vmaxHeat, kpCool, tuCool, tgCool, vmaxCool;
};

struct TuningRecord {
    std::int32_t top, topBefore;
    std::uint8_t runTuner, runMonitor, resultsReady, coolFollows;
    std::uint8_t wait, direction, firstSample, gap7;
    TuningResults results;
    std::int32_t phase, subState, kind, message;
    // monitor
    std::int32_t mode;
    std::uint8_t filterRestart, freeze, moving, steady;
    std::int32_t counter;
    float slope, last, reference, xf, yf, xc, drift;
    float wStart, startLevel, y0, step;
    // detection
    float windowRef;
    std::int32_t n, samples, maxima, verdict;
    double sx, sxx, sy, sxy;
    float tu, vmax, savedVmax;  // Tu in samples, Vmax per sample
};

struct ContruCore {
    ContruSettings s;
    float dt;
    // ---- inputs of this cycle ----
    std::uint8_t inOff, inMan, inSpInt, pvFail;
    std::uint8_t inSpFail, ypFail, spExtConnected, gap3;
    float pv, spExtIn, yp;
    // flags handed over by the block
    std::uint8_t reinit, paramsChanged, manualChanged, dWeightChanged;
    // requests and the variables the display writes
    std::int16_t off, man, spExt, tuneStart, inkrement, dekrement;
    float sp, yMan;
    // ---- operating state ----
    std::int32_t state;
    std::uint8_t tuningActive, stopReason, failEntry, manEntry;
    std::uint8_t internalSp, spFail, writeback, outOff, outMan, outFail;
    std::uint8_t tunedLatch;   // the tuner asks for the parameter latch
    std::uint8_t gap1b;
    float x, w, spEff, dPrev;
    // ---- control stage ----
    std::int32_t side;         // three-point side state 0..4
    std::uint8_t nearHeat, nearCool, pulseRestart, prevHold;
    std::uint8_t firstCycle, hold, counting, freeze;
    std::uint8_t switching, y1, y2, gap1;
    std::int32_t freezeCounter;
    float wPrev, manual, rampTime, r, bandOffset;
    float heatPeriod, coolPeriod;
    float lastY, displayed, yAna1, yAna2;
    ContruNvWords nv;
    TuningRecord tuning;
};
#pragma pack(pop)
static_assert(sizeof(ContruNvWords) == 56);
