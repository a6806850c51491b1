#pragma once
// Instance memory of the standard controller CONTRS and the plant model
// PLANT, as the device lays it out. The declared values keep their device
// offsets; the private state behind them is plain fields within the
// declared instance size.

#include "blockabi.h"

#pragma pack(push, 4)

// The 25 parameters of CONTRS, the parameter image from offset 16; the
// controller keeps a copy of this block as its configuration.
struct ContrsParameters {
    std::int16_t spfn;  // 16
    std::int16_t cfunc; // 18: 0 signal device .. 5 motor with feedback
    std::int16_t cdif;  // 20: 0 on X, 1 on the deviation
    std::int16_t man;   // 22
    std::int16_t cact;  // 24: 0 inverse, 1 direct
    std::int16_t fail;  // 26: 0 outputs off, 2 mean output
    float rngl, rngh;   // 28, 32
    float xp1, xp2;     // 36, 40
    float tn1, tn2;     // 44, 48
    float tv1, tv2;     // 52, 56
    float t1, t2;       // 60, 64
    float sh, tp, tt;   // 68, 72, 76
    float ylo, yhi;     // 80, 84
    float splo, sphi;   // 88, 92
    float rspp, rspm;   // 96, 100
};

// One working parameter set: heating and cooling entries.
struct ContrsSet {
    float xph, xpc, tnh, tnc, tvh, tvc;
};

struct ContrsWorking {
    float t1, t2, tp;
    float spare[2];
    float zero[2];
    float sh, tt;
    float starDelta;   // star-delta threshold g
    float failOutput;  // fixed output on sensor failure
    float ylo, yhi;
    float offset;      // operating-point offset
    float meanCeiling, meanBand;
    float tuneMax, tuneBand, tuneMinRise;
};

struct ContrsTuneResult {
    float delay;  // seconds
    float rise;   // 10 / v, seconds
    float filled; // 1.0 once filled
    std::int16_t detail;
    std::uint8_t pad[2];
};

// The self-tuning's record. The output stage reads the hold, the pending
// target and change, and sets the motor kinds' busy flag.
struct ContrsTuning {
    std::uint8_t active;
    std::uint8_t hold;      // output held at ym
    std::uint8_t hasTarget; // a forced target for the output stage
    std::uint8_t hasChange; // a forced change for the output stage
    float target;
    float change;
    std::uint8_t state, kind, cooling, phase;
    std::uint8_t shortHeating, shortCooling; // periods of 0.4 s while identifying
    std::uint8_t motorBusy;                  // set by the motor stage
    std::uint8_t busy;
    std::int16_t heatCode, coolCode;         // result codes the mode logic reads
    std::uint8_t detail;
    std::int8_t verdict;
    float dir, wRef, y0, yb, dy, xs;
    // steady detector
    float xf, yf, slope, xw, xr, offset, p;
    std::int32_t c;
    std::uint8_t moving, steady, far, resetRequest;
    std::uint8_t frozen, driftMode, first, pad0;
    // identification; the window sums in double, as a long window's
    // squares outgrow a float's mantissa
    double sumI, sumI2, sumD, sumDI;
    std::int32_t i, n, maxima;
    float g0, vmax, tu;
    ContrsTuneResult heat, cool;
    float heatVmax;
};

enum ContrsMode : std::uint8_t {
    ModeAutomatic = 0,
    ModeTuneRequested = 1,
    ModeTuning = 2,
    ModeFailure = 3,
    ModeManual = 4,
    ModeTuneEnd = 5,
};

enum ContrsEndReason : std::uint8_t { EndCancelled = 0, EndFailure = 1, EndManual = 2 };

enum ContrsChangeover : std::uint8_t {
    SideHeating = 0,
    SideHeatingLeaving = 1,
    SideCooling = 2,
    SideCoolingLeaving = 3,
    SideNeutral = 4,
};

enum ContrsStoreBits : std::uint8_t {
    StoreSetIndex = 0x01,
    StoreSet0 = 0x02,
    StoreTuning = 0x04,
    StoreModes = 0x08,
    StoreLimits = 0x20,
    StorePeriods = 0x40,
};

// The controller context: one per instance.
struct ContrsController {
    ContrsSet set[2];
    std::int32_t setIndex;
    ContrsWorking w;

    // active configuration, taken at init
    std::int16_t cfunc, cdif, cact, fail;
    float rngl, rngh, s;
    std::uint8_t direct;      // cact 1 negates the PID output
    std::uint8_t dOnProcess;  // cdif 0 differentiates the process value
    std::uint8_t piForm;      // 0 none, 1 positional, 2 incremental
    std::uint8_t feedback;    // cfunc 5

    // mode machine
    std::uint8_t mode, endReason, failEntered, manualEntered;
    std::uint8_t countdown, restart, paramsChanged, devMoved;
    std::uint8_t forced, prevForced, sensorFailure, invalid;
    std::uint8_t changedNext; // a changeover counts as a change of parameters next cycle
    std::uint8_t pad0[3];

    float xPercent, wPercent, e, ePrev;
    float xw;      // deviation output, process units
    float y;       // controller output before the final limit
    float yLast;   // output of the previous cycle
    float ymax, ymin, ym, yf;
    float forcedChange; // change of the forced output this cycle (motor position count)
    float Kh, Kc, ki, I, uPrev;
    float D, vPrev;
    float P, Q;
    std::int32_t A;
    std::uint8_t h, k, signal, starDelta;
    float Tn, Tv, periodH, periodC;
    std::uint8_t reducedH, reducedC, changeover, pwmRestart;
    float rememberedW;
    std::uint8_t settling, settled;
    std::uint8_t pad1[2];
    std::int32_t settleCount, settleCount2;

    // motor step controller
    float S;
    std::int32_t onCycles, position;
    std::uint8_t open, close;
    std::uint8_t pad2[2];

    // mean output for sensor failure
    float mean, meanTimer, meanValue;

    std::uint8_t store;
    std::uint8_t tuneBackRequest;
    std::uint8_t pad3[2];
    ContrsTuning tune;
};

// What the block keeps beside the controller.
struct ContrsBlockState {
    ContrsParameters config;
    std::int16_t prevMan, prevOff; // what the block wrote back last cycle
    std::uint8_t wextPrev, failFlag, manual, tuneRequest;
    std::uint8_t ydec, yinc, sw1, sw2;
    std::uint8_t tuneBack;
    std::uint8_t pad[3];
    float savedWint;
    float x, w;    // process value and setpoint source handed to the controller
    float yp;      // position feedback (cfunc 5)
};

struct ContrsPrivate {
    ContrsBlockState b;
    ContrsController c;
};

constexpr int ContrsInstanceSize = 1096;
constexpr int ContrsPrivateOffset = 176;

struct ContrsInstance {
    BlockInstanceHeader header;
    ContrsParameters par; // 16 .. 103
    std::int16_t vOff;    // 104
    std::int16_t vMan;    // 106
    std::int16_t vWext;   // 108
    std::int16_t vFail;   // 110
    std::int16_t vYdec;   // 112
    std::int16_t vYinc;   // 114
    float xeff;           // 116
    float wint;           // 120
    float ypid;           // 124
    float vXw;            // 128
    BlockHandle inOff;    // 132
    BlockHandle inMan;    // 136
    BlockHandle inWext;   // 140
    BlockHandle inFail;   // 144
    BlockHandle inX;      // 148
    BlockHandle inWextValue; // 152
    BlockHandle inYp;     // 156
    std::uint8_t outFail; // 160
    std::uint8_t y1;      // 161
    std::uint8_t y2;      // 162
    std::uint8_t gap163;
    float Ypid;           // 164
    float xw;             // 168
    float Weff;           // 172
    ContrsPrivate p;      // 176
    std::uint8_t spare[ContrsInstanceSize - ContrsPrivateOffset - sizeof(ContrsPrivate)];
};

struct PlantBranch {
    float gain, tu, tg;
    float t1, t2;      // the two lags' time constants
    float s1, s2;      // their states; s2 is the branch output
    std::int32_t halvings; // bisection steps the fit took
};

constexpr int PlantInstanceSize = 476;

struct PlantInstance {
    BlockInstanceHeader header;
    float x0, x100;        // 16, 20
    float kp1, tu1, tg1;   // 24, 28, 32
    float kp2, tu2, tg2;   // 36, 40, 44
    std::uint8_t gap48[4];
    BlockHandle y1, y2, Y; // 52, 56, 60
    float X;               // 64
    // private state
    float range0, range100;
    float step;
    std::uint8_t firstCycle;
    std::uint8_t pad[3];
    PlantBranch heating, cooling;
    std::uint8_t spare[PlantInstanceSize - 84 - 2 * sizeof(PlantBranch)];
};
#pragma pack(pop)

static_assert(sizeof(ContrsParameters) == 88);
static_assert(offsetof(ContrsInstance, par) == 16);
static_assert(offsetof(ContrsInstance, par.cfunc) == 18 && offsetof(ContrsInstance, par.fail) == 26);
static_assert(offsetof(ContrsInstance, par.rngl) == 28 && offsetof(ContrsInstance, par.xp1) == 36);
static_assert(offsetof(ContrsInstance, par.tn1) == 44 && offsetof(ContrsInstance, par.tv1) == 52);
static_assert(offsetof(ContrsInstance, par.t1) == 60 && offsetof(ContrsInstance, par.sh) == 68);
static_assert(offsetof(ContrsInstance, par.tt) == 76 && offsetof(ContrsInstance, par.ylo) == 80);
static_assert(offsetof(ContrsInstance, par.splo) == 88 && offsetof(ContrsInstance, par.rspm) == 100);
static_assert(offsetof(ContrsInstance, vOff) == 104 && offsetof(ContrsInstance, vYinc) == 114);
static_assert(offsetof(ContrsInstance, xeff) == 116 && offsetof(ContrsInstance, wint) == 120);
static_assert(offsetof(ContrsInstance, ypid) == 124 && offsetof(ContrsInstance, vXw) == 128);
static_assert(offsetof(ContrsInstance, inOff) == 132 && offsetof(ContrsInstance, inFail) == 144);
static_assert(offsetof(ContrsInstance, inX) == 148 && offsetof(ContrsInstance, inYp) == 156);
static_assert(offsetof(ContrsInstance, outFail) == 160 && offsetof(ContrsInstance, y2) == 162);
static_assert(offsetof(ContrsInstance, Ypid) == 164 && offsetof(ContrsInstance, Weff) == 172);
static_assert(offsetof(ContrsInstance, p) == ContrsPrivateOffset);
static_assert(sizeof(ContrsInstance) == ContrsInstanceSize);

static_assert(offsetof(PlantInstance, x0) == 16 && offsetof(PlantInstance, kp1) == 24);
static_assert(offsetof(PlantInstance, tg1) == 32 && offsetof(PlantInstance, tg2) == 44);
static_assert(offsetof(PlantInstance, y1) == 52 && offsetof(PlantInstance, Y) == 60);
static_assert(offsetof(PlantInstance, X) == 64 && offsetof(PlantInstance, heating) == 84);
static_assert(sizeof(PlantBranch) == 32 && sizeof(PlantInstance) == PlantInstanceSize);
