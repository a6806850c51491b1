// CONTRS (92), the standard controller, and PLANT (302), the process model
// to try it against. Both count every cycle as 0.1 s.

#include "blockscontr.h"
#include "contrscontroller.h"
#include "plantmodel.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;                              // 0x10
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;                            // 0x14
// The shift binds tighter than the bitwise or, so no parentheses are needed: 0x0014 | 0x2000 gives
// 0x2014.
constexpr std::uint16_t FloatParameter1 = FloatParameter | 1 << BlockFlagDecimalsShift;                    // 0x2014
constexpr std::uint16_t ShortVariable1 = BlockClassVariable | BlockTypeShort | 1 << BlockFlagDecimalsShift; // 0x2009
constexpr std::uint16_t FloatVariable1 = BlockClassVariable | BlockTypeFloat | 1 << BlockFlagDecimalsShift; // 0x2015
constexpr std::uint16_t WintVariable = FloatVariable1 | BlockFlagLimitFunction;                          // 0x2095
constexpr std::uint16_t YpidVariable = BlockClassVariable | BlockTypeFloat | BlockFlagOffAllowed;        // 0x35
constexpr std::uint16_t ByteInput = BlockClassInput | BlockTypeByte;                                     // 0x02
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;                                   // 0x16
constexpr std::uint16_t ByteOutput = BlockClassOutput | BlockTypeByte;                                   // 0x03
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;                                 // 0x17

// Enumerations (index into the enumeration table).
enum : std::uint16_t { EnumCact = 0, EnumCfunc = 1, EnumDiff = 2, EnumFail = 3, EnumMan = 4, EnumSpfn = 5 };
// Float pairs (index into the limit table).
enum : std::uint16_t {
    // Counting starts at 1 because the enumeration parameters carry 0 in the column for the float
    // pair, and row 0 of floatPairs is the empty pair. The numbers are positions in floatPairs, so
    // a row inserted there must be inserted here too.
    PairRange = 1,
    PairPlantGain = 2,
    PairPlantTu = 3,
    PairPlantTg = 4,
    PairTime = 5,
    PairYpid = 6,
    PairZone = 7,
    PairTravel = 8,
    PairOutput = 9,
    PairGradient = 10,
};
constexpr std::uint16_t ShortPairBool = 1;
// WintVariable carries BlockFlagLimitFunction, so its limit column is an index into limitFunctions
// instead of floatPairs; 0 stands for wintLimits.
constexpr std::uint16_t WintLimitFunction = 0;

void noRequest(void *, BlockRequest *) {}

// ---- CONTRS ----

void contrsInit(void *p)
{
    ContrsInstance *b = static_cast<ContrsInstance *>(p);
    // Clearing comes first, as the configuration copied next lies in this private part and
    // contrsControllerInit reads it.
    std::memset(&b->p, 0, sizeof b->p);
    ContrsBlockState &s = b->p.b;
    // contrsCycle refreshes just splo, sphi, ylo and yhi from b->par; a change to another
    // parameter waits for the next init.
    s.config = b->par;
    b->wint = 20.0f;
    s.savedWint = 20.0f;
    s.wextPrev = 0;
    contrsControllerInit(b);
    // The variables and the copies compared with them start equal, so the first cycle does not
    // take the zeros for a user's entry.
    b->vOff = 0;
    b->vMan = 0;
    s.prevOff = 0;
    s.prevMan = 0;
}

// Inputs and variables go into s, the controller works on s, and the results are written back
// last. The write-back must end with prevMan and prevOff, since the next cycle finds user entries
// by comparing against them.
void contrsCycle(void *p)
{
    ContrsInstance *b = static_cast<ContrsInstance *>(p);
    ContrsBlockState &s = b->p.b;
    const ContrsController &c = b->p.c;

    // 1 .. 4: flags. A variable that differs from what the block wrote back
    // after the previous cycle was written by the user: its flag takes it,
    // so a 0 leaves manual operation or cancels a tuning request.
    s.failFlag = inputBool(b->inFail);
    // Writing the value that already stands there has no effect: with prevMan 1 a user's 0 ends
    // manual operation, while another 1 changes nothing.
    if (b->vMan != s.prevMan)
        s.manual = b->vMan != 0;
    if (b->vOff != s.prevOff)
        s.tuneRequest = b->vOff != 0;
    s.ydec = b->vYdec != 0;
    s.yinc = b->vYinc != 0;

    // 5, 6: process value and setpoint source
    s.x = inputFloat(b->inX);
    s.yp = inputFloat(b->inYp);
    const bool wext = inputBool(b->inWext);
    // While the external setpoint is on, the write-back below puts it into wint as well. The
    // internal value is therefore saved on the change to external and restored on the change back:
    // wint 50 with an external 80 shows 80 meanwhile and then returns to 50.
    if (!wext) {
        if (s.wextPrev)
            b->wint = s.savedWint;
        s.w = b->wint;
    } else {
        // Saved in the first external cycle only; later wint already holds the external value.
        if (!s.wextPrev)
            s.savedWint = b->wint;
        s.w = inputFloat(b->inWextValue);
    }
    s.wextPrev = wext;

    // 7: the limits that act at once
    s.config.splo = b->par.splo;
    s.config.sphi = b->par.sphi;
    s.config.ylo = b->par.ylo;
    s.config.yhi = b->par.yhi;

    // 8
    contrsControllerStep(b);

    // 9
    b->vOff = s.tuneRequest;
    b->vMan = s.manual;
    b->xeff = s.x;
    b->vWext = wext ? 1 : 0;
    b->wint = s.w;
    b->vFail = s.failFlag;
    // c.y may hold the off marker or lie beyond the limits. fmax acts last, so a yhi below ylo
    // gives ylo.
    const float limited = std::fmax(s.config.ylo, std::fmin(c.y, s.config.yhi));
    b->ypid = limited;
    b->Ypid = limited;
    // For invalid input the controller zeroes its own xw to protect its state. The raw difference
    // is shown here instead, so the output is not finite either and cannot pass for a zero
    // deviation.
    const float xw = c.invalid ? s.x - s.w : c.xw;
    b->vXw = xw;
    b->xw = xw;
    b->y1 = s.sw1;
    b->y2 = s.sw2;
    b->Weff = s.w;
    s.prevMan = s.manual;
    s.prevOff = s.tuneRequest;

    // 10: results of a tuning into the parameters, for the tool to take up
    if (s.tuneBack) {
        // The tuned values already stand in the controller's configuration; copying them keeps
        // b->par equal to it, so the next init starts from the tuned set. Clearing tuneBack makes
        // this happen once per request.
        b->par.xp1 = s.config.xp1;
        b->par.xp2 = s.config.xp2;
        b->par.tn1 = s.config.tn1;
        b->par.tn2 = s.config.tn2;
        b->par.tv1 = s.config.tv1;
        b->par.tv2 = s.config.tv2;
        b->par.t1 = s.config.t1;
        b->par.t2 = s.config.t2;
        b->header.changed = 1;
        s.tuneBack = 0;
    }
}

// The range of wint follows the current splo and sphi, which a fixed row in floatPairs could not
// do.
void wintLimits(void *p, float *min, float *max)
{
    const ContrsInstance *b = static_cast<const ContrsInstance *>(p);
    *min = b->par.splo;
    *max = b->par.sphi;
}

// ---- tables ----

constexpr BlockValueDescriptor contrsParameters[] = {
    {16, EnumParameter, EnumSpfn, 0, 0, 0, 17},
    {18, EnumParameter, EnumCfunc, 0, 0, 0, 18},
    {20, EnumParameter, EnumDiff, 0, 0, 0, 19},
    {22, EnumParameter, EnumMan, 0, 0, 0, 20},
    {24, EnumParameter, EnumCact, 0, 0, 0, 21},
    {26, EnumParameter, EnumFail, 0, 0, 0, 22},
    {28, FloatParameter1, 0, PairRange, 0, 0, 23},
    {32, FloatParameter1, 0, PairRange, 0, 0, 24},
    {36, FloatParameter1, 0, PairTime, 0, 0, 25},
    {40, FloatParameter1, 0, PairTime, 0, 0, 26},
    {44, FloatParameter1, 0, PairTime, 0, 0, 27},
    {48, FloatParameter1, 0, PairTime, 0, 0, 28},
    {52, FloatParameter1, 0, PairTime, 0, 0, 29},
    {56, FloatParameter1, 0, PairTime, 0, 0, 30},
    {60, FloatParameter1, 0, PairTime, 0, 0, 31},
    {64, FloatParameter1, 0, PairTime, 0, 0, 32},
    {68, FloatParameter, 0, PairZone, 0, 0, 33},
    {72, FloatParameter1, 0, PairZone, 0, 0, 34},
    {76, FloatParameter, 0, PairTravel, 0, 0, 35},
    {80, FloatParameter1, 0, PairOutput, 0, 0, 36},
    {84, FloatParameter1, 0, PairOutput, 0, 0, 37},
    {88, FloatParameter1, 0, PairRange, 0, 0, 38},
    {92, FloatParameter1, 0, PairRange, 0, 0, 39},
    {96, FloatParameter1, 0, PairGradient, 0, 0, 40},
    {100, FloatParameter1, 0, PairGradient, 0, 0, 41},
};
// The first column is the byte offset in ContrsInstance and must move with the struct. The last
// column runs on through the tables without a gap: variables 42 to 51, pins 52 to 64, PLANT from
// 65.
constexpr BlockValueDescriptor contrsVariables[] = {
    {104, ShortVariable1, 0, ShortPairBool, 0, 0, 42},
    {106, ShortVariable1, 0, ShortPairBool, 0, 0, 43},
    {108, ShortVariable1, 0, ShortPairBool, 0, 0, 44},
    {110, ShortVariable1, 0, ShortPairBool, 0, 0, 45},
    {112, ShortVariable1, 0, ShortPairBool, 0, 0, 46},
    {114, ShortVariable1, 0, ShortPairBool, 0, 0, 47},
    {116, FloatVariable1, 0, PairRange, 0, 0, 48},
    {120, WintVariable, 0, WintLimitFunction, 0, 0, 49},
    {124, YpidVariable, 0, PairYpid, 0, 0, 50},
    {128, FloatVariable1, 0, PairRange, 0, 0, 51},
};
constexpr BlockPinDescriptor contrsInputs[] = {{132, ByteInput, 52},  {136, ByteInput, 53},  {140, ByteInput, 54},
                                               {144, ByteInput, 55},  {148, FloatInput, 56}, {152, FloatInput, 57},
                                               {156, FloatInput, 58}};
// Three single bytes at 160 to 162, then a gap byte, so that the floats start at a multiple of 4.
constexpr BlockPinDescriptor contrsOutputs[] = {{160, ByteOutput, 59},  {161, ByteOutput, 60},  {162, ByteOutput, 61},
                                                {164, FloatOutput, 62}, {168, FloatOutput, 63}, {172, FloatOutput, 64}};

// The initialisation is by position, so it depends on the field order of ContrsParameters: cfunc
// 1, cdif 1, range -100 to 1200, xp 31.5, tn 144, tv 24, periods 10. Two fields of the same type
// swapped in the struct would swap their defaults without an error.
constexpr ContrsParameters contrsDefaults = {0,      1,      1,      0,     0,     0,    -100.0f, 1200.0f, 31.5f,
                                             31.5f,  144.0f, 144.0f, 24.0f, 24.0f, 10.0f, 10.0f,  2.0f,    0.0f,
                                             60.0f,  0.0f,   100.0f, -100.0f, 1200.0f, 0.0f, 0.0f};

constexpr BlockValueDescriptor plantParameters[] = {
    {16, FloatParameter1, 0, PairRange, 0, 0, 65},     {20, FloatParameter1, 0, PairRange, 0, 0, 66},
    {24, FloatParameter1, 0, PairPlantGain, 0, 0, 67}, {28, FloatParameter1, 0, PairPlantTu, 0, 0, 68},
    {32, FloatParameter1, 0, PairPlantTg, 0, 0, 69},   {36, FloatParameter1, 0, PairPlantGain, 0, 0, 70},
    {40, FloatParameter1, 0, PairPlantTu, 0, 0, 71},   {44, FloatParameter1, 0, PairPlantTg, 0, 0, 72},
};
constexpr BlockPinDescriptor plantInputs[] = {{52, ByteInput, 73}, {56, ByteInput, 74}, {60, FloatInput, 75}};
constexpr BlockPinDescriptor plantOutputs[] = {{64, FloatOutput, 76}};
// In instance order from offset 16: x0, x100, then kp, tu and tg of the first and of the second
// branch.
constexpr float plantDefaults[8] = {20.0f, 1200.0f, 1.5f, 30.0f, 600.0f, 1.5f, 30.0f, 600.0f};

// The counts and sizes are written by hand and must follow the tables. CONTRS has 25 parameters,
// 10 variables, 7 inputs and 6 outputs; its 6 shorts and 19 floats make the 88 bytes of defaults.
// PLANT has no variables, hence nullptr with count 0, and its 8 floats make 32 bytes.
const BlockTypeEntry types[] = {
    {contrsInit, contrsCycle, noRequest, contrsParameters, contrsVariables, contrsInputs, contrsOutputs,
     &contrsDefaults, 92, 25, 10, 7, 6, ContrsInstanceSize, 88},
    {plantInit, plantCycle, noRequest, plantParameters, nullptr, plantInputs, plantOutputs, plantDefaults, 302, 8, 0,
     3, 1, PlantInstanceSize, 32},
};

const BlockLimitFunction limitFunctions[] = {wintLimits};
const BlockShortPair shortPairs[] = {{0, 0}, {0, 1}};
const BlockFloatPair floatPairs[] = {
    {0.0f, 0.0f},        {-30000.0f, 999999.0f}, {0.001f, 100.0f}, {1.0f, 60.0f},    {120.0f, 10000.0f},
    {1.0f, 9999.0f},     {-105.0f, 105.0f},      {0.0f, 9999.0f},  {3.0f, 9999.0f},  {-105.0f, 105.0f},
    {0.0f, 999999.0f},
};
const BlockLimitTable limits = {limitFunctions, nullptr, nullptr, shortPairs, nullptr, floatPairs, nullptr};

// 0 ContrsCact, 1 ContrsCfunc, 2 ContrsDiff, 3 ContrsFail, 4 ContrsMan, 5 ContrsSpfn;
// the gaps in the values are the catalog's.
const std::uint16_t enumStarts[] = {0, 2, 8, 10, 12, 14, 16};
// Enumeration i owns the items from enumStarts[i] up to, but not including, enumStarts[i + 1]; the
// final 16 closes the last one. EnumFail is 3, so it owns items 10 and 11 with the values 0 and 2.
const BlockEnumItem enumItems[] = {{0, 1},  {1, 2},  {0, 3},  {1, 4},  {2, 5},  {3, 6},  {4, 7},  {5, 8},
                                   {0, 9},  {1, 10}, {0, 11}, {2, 12}, {0, 13}, {1, 14}, {0, 15}, {8, 16}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
