/*
 * Memory maps that give two views of the same bytes: the descriptors in blockscontru.cpp reach
 * public fields by literal byte offset, C++ code by member name. The type entries there also take
 * each struct's size as the instance size. The assertions at the end tie both views together, so a
 * shifted run of fields stops the build. They pin mostly the edges of each run, so swapping two
 * neighbours of equal size inside a run still compiles and needs the descriptor table, and for
 * parameters the default image, changed with it.
 */
#pragma once
// Instance memory of the controller library's five types, as the device lays
// it out: parameters from 16 without gaps but alignment, then variables,
// input cells, outputs (bytes together, floats on 4) and the private part.
// The channel programmer writes CONTRU's SpUser (116) and Off (184) and
// CONTRU2's SpUser (208) and Off (356) into instance memory.

#include "blockabi.h"
#include "contru2core.h"
#include "contrucore.h"
#include "outputshaping.h"
#include "pidlaw.h"
#include "plantmodel.h"
#include "pulsechannel.h"
#include "pulsestage.h"
#include "stepoutput.h"

#include <cstddef>
#include <cstdint>

// Each id appears in one row of types[], which binds it to its init and cycle functions,
// descriptor counts, instance size and default image length; those must be kept in step when a
// layout changes.
constexpr std::uint16_t ContruType = 4724;
constexpr std::uint16_t PlantTuTgType = 4725;
constexpr std::uint16_t PwmType = 4726;
constexpr std::uint16_t FastPwmType = 4727;
constexpr std::uint16_t Contru2Type = 4728;

#pragma pack(push, 4)

// The controllers' flags between the tool's writes and the next cycle.
struct ContruWrapper {
    // Four byte flags fill one 32-bit word, so holdCounter follows without padding and the record
    // takes 12 bytes.
    std::uint8_t reinitRequest;
    std::uint8_t dWeightChanged;
    std::uint8_t paramsChanged;
    std::uint8_t manualChanged;
    std::int32_t holdCounter;   // invalid-input hold
    std::int32_t changedSet;    // CONTRU2: -1 none, else the PID set 0..3 written
};

// The control stage's records, shared in form by both controllers.
struct ContruStage {
    // Both controllers embed this record, so growing any member moves the core in both instances
    // and shortens the spare bytes of both.
    PidRecord pid;
    OutputShaping shaping;      // CONTRU only
    PulseStage pulse;
    StepOutput step;
    std::int32_t stepIndex;     // -1: no step output held
};

// ---- CONTRU ----
struct ContruParameters {
    // The enumeration table offers cfunc 0 to 2, cact 0 to 1 and dp 0 to 3. The three shorts end
    // at 22, hence the named gap that brings pb1 to 24.
    std::int16_t cfunc, cact, dp;
    std::uint8_t gap22[2];
    // The defaults are a positional list, so the order here decides which value lands where: 500,
    // 500 go to pb1, pb2 and 24, 24 to tn1, tn2. The tn and td fields may hold BlockOffValue
    // instead of a time, as their descriptors allow off.
    float pb1, pb2, tn1, tn2, td1, td2, vd1, vd2, tp1, tp2;
    float nzP, nzM, fwP, fwD, hyst, tMot, tpMin;
    float ymin, ymax, y0, range, spLow, spHigh, spUser;
    // Runs from 120 up to off at 184, which makes BlockStringSize 64; another string size would
    // move every variable, input and output behind it.
    char pvUnit[BlockStringSize];
};

struct ContruInstance {
    BlockInstanceHeader header;
    ContruParameters p;                                   // 16
    // The 17 shorts from here to hmiHideTxtSp take 34 bytes and end at 218; two gap bytes then put
    // sp on 220.
    std::int16_t off, man, spExt, tuneStart, inkrement, dekrement;  // 184
    std::int16_t isCState, isOff, isMan, isSpExt, isFail, isY1, isY2;
    std::int16_t tuneState, msgHeat, msgCool, hmiHideTxtSp;
    std::uint8_t gap218[2];
    float sp, yMan, isSp, isPv, isYPid, isXw, isYAna1, isYAna2; // 220
    float kpHeat, tuHeat, tgHeat, vmaxHeat, kpCool, tuCool, tgCool, vmaxCool;
    float yProp, yInte, yDiff;
    // An input cell is a four-byte handle whatever the pin's type, so byte pins also step by four:
    // Off at 296, Man at 300.
    BlockHandle inOff, inMan, inSpInt, inPvFail, inSpFail, inYpFail; // 296
    BlockHandle inPv, inSpExt, inYp, inLevel;
    // Byte outputs are packed one per address, 336 to 341; the gap after them aligns outYPid to
    // 344.
    std::uint8_t outY1, outY2, outOff, outMan, outSpInt, outFail; // 336
    std::uint8_t gap342[2];
    float outYPid, outYAna1, outYAna2, outSpEff, outXwEff; // 344
    ContruWrapper wrapper;                                // 364
    ContruStage stage;
    ContruCore core;
    std::int32_t nvHandle;      // -1: no non-volatile record
    std::int32_t nvCountdown;   // cycles to the next save
    // Pads the instance to exactly 1744 bytes; the final 8 stands for the two nv fields. The sizes
    // are unsigned, so private records that outgrow the space wrap the length to a huge number and
    // the build fails. Growth that still fits only eats into this array.
    std::uint8_t rest[1744 - 364 - sizeof(ContruWrapper) - sizeof(ContruStage) - sizeof(ContruCore) - 8];
};

// ---- CONTRU2 ----
struct Contru2Set {
    // Same order as pb1 to td2 in Contru2Parameters, which hold set 1: field 1 of each pair is
    // heating, field 2 cooling. Six floats make 24 bytes.
    float pbHeat, pbCool, tnHeat, tnCool, tdHeat, tdCool;
};

struct Contru2Parameters {
    // Twelve shorts take 24 bytes and end on 40, so no gap is needed before hyst. An odd number of
    // them would need one.
    std::int16_t cfunc, cact, cType, cfail, dp, startUp, spTrack, spExtMode, covc, pipMode, gadapMode, reserve;
    float hyst, tMot, tpMin, ymin, ymax, y0, y2, ymLim, ymXwMax, range;
    char pvUnit[BlockStringSize];
    // Only pb1 to td2 have counterparts in the other PID sets; vd1 to fwD exist once, whichever
    // set is in use.
    float pb1, pb2, tn1, tn2, td1, td2, vd1, vd2, tp1, tp2, nzP, nzM, fwP, fwD;
    // rtPos, rtNeg and rtSp2, like cutbTime below, default to BlockOffValue, so they can't be
    // taken as plain numbers without checking for it.
    float spLow, spHigh, spUser, sp2, rtPos, rtNeg, rtSp2, strtY, strtSp, strtTime;
    float boostOffs, boostTime, cutbTime;
    float ratioOffs, ratioStFac, fac3Komp, facMean;
    float gadapHyst, gadapTrig[3];
    // Index 0 is set 2, so set n sits at sets[n - 2]: set 2 starts at 284, set 3 at 308, set 4 at
    // 332.
    Contru2Set sets[3];   // PID sets 2 to 4
};

struct Contru2Instance {
    BlockInstanceHeader header;
    Contru2Parameters p;                                  // 16
    // 31 shorts run from 356 to 418 and, with the gap, the floats start at 420.
    std::int16_t off, man, manY2, manExt, spExt, sp2, spBoost, spRtStart, spRtStop, spRtOff; // 356
    std::int16_t spTrack, pip, tuneStart, parNo, inkrement, dekrement;
    std::int16_t isCState, isOff, isMan, isManY2, isManExt, isSpExt, isSp2, isSpRate, isFail, isY1, isY2;
    std::int16_t tuneState, msgHeat, msgCool, hmiHideTxtSp;
    std::uint8_t gap418[2];
    float sp, yMan, isSp, isPv, isYPid, isXw, isYAna1, isYAna2, isSpTarg; // 420
    float kpHeat, tuHeat, tgHeat, vmaxHeat, kpCool, tuCool, tgCool, vmaxCool;
    float yProp, yInte, yDiff;
    BlockHandle inOff, inMan, inManY2, inManExt, inSpInt, inSp2, inBoost, inRtStart, inRtStop, inRtOff; // 500
    BlockHandle inSpTrack, inPvFail, inSpFail, inYpFail, inDOvcP, inDOvcM, inPiP;
    BlockHandle inPv1, inPv2, inPv3, inSpExt, inSpTarg, inYp, inYext, inOvcP, inOvcM, inParNo, inLevel;
    // Nine bytes end at 621, so three gap bytes are needed to reach 624, where CONTRU needs two.
    std::uint8_t outY1, outY2, outOff, outMan, outManY2, outManExt, outSpInt, outSp2, outFail; // 612
    std::uint8_t gap621[3];
    float outYPid, outYAna1, outYAna2, outSpEff, outXwEff, outXEff, outSpTarg, outParNo; // 624
    ContruWrapper wrapper;                                // 656
    ContruStage stage;
    ContruCore core;
    Contru2Extra extra;
    std::int32_t nvHandle;      // -1: no non-volatile record
    std::int32_t nvCountdown;
    // Works as in ContruInstance, with the extra record also subtracted to keep the total at 2548.
    std::uint8_t rest[2548 - 656 - sizeof(ContruWrapper) - sizeof(ContruStage) - sizeof(ContruCore) -
                      sizeof(Contru2Extra) - 8];
};

// ---- PLANTTUTG ----
struct PlantParameters {
    // Takes 0 or 1; kp2, tu2 and tg2 depend on it for visibility, and tm uses the opposite test.
    std::int16_t motor;
    std::uint8_t gap18[2];
    float totT, kp1, tu1, tg1, kp2, tu2, tg2, offs, tm;
};

struct PlantInstance {
    BlockInstanceHeader header;
    PlantParameters p;                                    // 16
    std::int16_t reset;                                   // 56
    std::uint8_t gap58[2];
    float yeff1, yeff2, x11, x12, x21, x22, yp, xeff, pv; // 60
    BlockHandle inY1, inY2, inRes, inAv1, inAv2, inDisY, inDisX; // 96
    float outPv, outYp;                                   // 124
    // Private part starts here, directly after the two outputs; the gap brings the model to 136.
    std::uint8_t paramsChanged;                           // 132
    std::uint8_t gap133[3];
    PlantModel model;                                     // 136
    std::uint8_t rest[1272 - 136 - sizeof(PlantModel)];
};

// ---- PWM and FASTPWM ----
struct PwmInstance {
    BlockInstanceHeader header;
    float tp1;                                            // 16
    std::int16_t y1;                                      // 20: variable
    std::uint8_t gap22[2];
    BlockHandle inRes, inY;                               // 24
    std::uint8_t outY1;                                   // 32
    std::uint8_t periodChanged;
    std::uint8_t gap34[2];
    // From here on no descriptor points in, so these fields can change as long as the size stays
    // 96.
    std::int32_t channelIndex;                            // -1: no channel
    PulseChannel channel;
    std::uint8_t rest[4];
};

struct FastPwmInstance {
    BlockInstanceHeader header;
    // One parameter, two input cells, one flag, one index and one channel per output, kept as
    // parallel arrays: entry i of each belongs together. The type has no variable or output
    // descriptors.
    float tp[4];                                          // 16
    BlockHandle inRes[4];                                 // 32
    BlockHandle inY[4];                                   // 48
    std::uint8_t periodChanged[4];                        // 64
    std::int32_t channelIndex[4];
    PulseChannel channels[4];
    // 292 is where the channels end: 84 plus four of 52 bytes. It is a literal, so a different
    // PulseChannel size shows up in the size assertion, not here.
    std::uint8_t rest[312 - 292];
};

#pragma pack(pop)

static_assert(offsetof(ContruInstance, p) == 16);
// Nested members are measured from the instance start, the same base the descriptors use, so the
// numbers can be compared directly with the tables.
static_assert(offsetof(ContruInstance, p.pb1) == 24);
static_assert(offsetof(ContruInstance, p.spUser) == 116);
static_assert(offsetof(ContruInstance, p.pvUnit) == 120);
static_assert(offsetof(ContruInstance, off) == 184);
static_assert(offsetof(ContruInstance, hmiHideTxtSp) == 216);
static_assert(offsetof(ContruInstance, sp) == 220);
static_assert(offsetof(ContruInstance, yDiff) == 292);
static_assert(offsetof(ContruInstance, inOff) == 296);
static_assert(offsetof(ContruInstance, inLevel) == 332);
static_assert(offsetof(ContruInstance, outY1) == 336);
static_assert(offsetof(ContruInstance, outFail) == 341);
static_assert(offsetof(ContruInstance, outYPid) == 344);
static_assert(offsetof(ContruInstance, outXwEff) == 360);
static_assert(offsetof(ContruInstance, wrapper) == 364);
// Also proves that no hidden padding sits between the private records, since rest is computed from
// their bare sizes.
static_assert(sizeof(ContruInstance) == 1744);

static_assert(offsetof(Contru2Instance, p.reserve) == 38);
static_assert(offsetof(Contru2Instance, p.hyst) == 40);
static_assert(offsetof(Contru2Instance, p.range) == 76);
static_assert(offsetof(Contru2Instance, p.pvUnit) == 80);
static_assert(offsetof(Contru2Instance, p.pb1) == 144);
static_assert(offsetof(Contru2Instance, p.fwD) == 196);
static_assert(offsetof(Contru2Instance, p.spLow) == 200);
static_assert(offsetof(Contru2Instance, p.spUser) == 208);
static_assert(offsetof(Contru2Instance, p.cutbTime) == 248);
static_assert(offsetof(Contru2Instance, p.gadapTrig) == 272);
// Must equal the offset of Pb1_2 in the descriptor table; the 18 set parameters follow from there
// in steps of four up to 352.
static_assert(offsetof(Contru2Instance, p.sets) == 284);
static_assert(offsetof(Contru2Instance, off) == 356);
static_assert(offsetof(Contru2Instance, hmiHideTxtSp) == 416);
static_assert(offsetof(Contru2Instance, sp) == 420);
static_assert(offsetof(Contru2Instance, yDiff) == 496);
static_assert(offsetof(Contru2Instance, inOff) == 500);
static_assert(offsetof(Contru2Instance, inLevel) == 608);
static_assert(offsetof(Contru2Instance, outY1) == 612);
static_assert(offsetof(Contru2Instance, outFail) == 620);
static_assert(offsetof(Contru2Instance, outYPid) == 624);
static_assert(offsetof(Contru2Instance, outParNo) == 652);
// Last public byte plus one: outParNo at 652 ends here.
static_assert(offsetof(Contru2Instance, wrapper) == 656);
static_assert(sizeof(Contru2Instance) == 2548);

static_assert(offsetof(PlantInstance, p.totT) == 20);
static_assert(offsetof(PlantInstance, p.tm) == 52);
static_assert(offsetof(PlantInstance, reset) == 56);
static_assert(offsetof(PlantInstance, yeff1) == 60);
static_assert(offsetof(PlantInstance, pv) == 92);
static_assert(offsetof(PlantInstance, inY1) == 96);
static_assert(offsetof(PlantInstance, inDisX) == 120);
static_assert(offsetof(PlantInstance, outPv) == 124);
static_assert(offsetof(PlantInstance, outYp) == 128);
// The flag and the model are private, yet pinned because the spare length is computed from the
// literal 136.
static_assert(offsetof(PlantInstance, paramsChanged) == 132);
static_assert(offsetof(PlantInstance, model) == 136);
static_assert(sizeof(PlantInstance) == 1272);

static_assert(offsetof(PwmInstance, y1) == 20);
static_assert(offsetof(PwmInstance, inRes) == 24);
static_assert(offsetof(PwmInstance, inY) == 28);
static_assert(offsetof(PwmInstance, outY1) == 32);
static_assert(sizeof(PwmInstance) == 96);

static_assert(offsetof(FastPwmInstance, inRes) == 32);
static_assert(offsetof(FastPwmInstance, inY) == 48);
// Guards the 84 on which the literal 292 in the spare length rests.
static_assert(offsetof(FastPwmInstance, channels) == 84);
static_assert(sizeof(FastPwmInstance) == 312);
