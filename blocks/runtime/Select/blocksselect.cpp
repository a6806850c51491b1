// SELD 6, EXTR 30, PEAK 31, TRST 32, SELC 33, SELP 34, SELV1 35, SOUT 36,
// REZEPT 37, 2OF3 38 and SELV2 39: multiplexers, extremes, track and hold,
// recipes and two-out-of-three voting.

#include "blocksselect.h"
#include "blockconvert.h"

#include <cmath>

namespace {

// These type words join a pin's class (input, output or parameter) to its value type. The
// descriptor arrays further down pair them with byte offsets, so a word has to agree with the
// member that lies at that offset.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t OneDecimal = 1 << BlockFlagDecimalsShift;

// EXTR's validity bound, in both directions: a value counts only strictly between -1.5e37 and
// 1.5e37. The same number stands in for an open input and is what EXTR outputs when no input is
// valid.
constexpr float Invalid = 1.5e37f;

// Serves EXTR, SELP, SELV1, SOUT and SELV2, whose cycles write every output afresh and carry
// nothing from one cycle to the next.
void noInit(void *) {}
void noRequest(void *, BlockRequest *) {}

// Two binary inputs, the first the high bit: 0 .. 3.
inline int bitIndex(BlockHandle high, BlockHandle low) { return 2 * inputBool(high) + inputBool(low); }
// An analog selector: below 1.5 the first, below 2.5 the second ...
inline int analogIndex(float v) { return v < 1.5f ? 0 : v < 2.5f ? 1 : v < 3.5f ? 2 : 3; }

// ---- SELD ----

void seldInit(void *p) { static_cast<SeldInstance *>(p)->casc = 0.0f; }

// A connected analog selector takes precedence over the two binary ones. With the binary
// selectors, casc is not written and keeps the 0 set by seldInit.
void seldCycle(void *p)
{
    SeldInstance *b = static_cast<SeldInstance *>(p);
    int i;
    if (connected(b->select)) {
        const float v = inputFloat(b->select);
        i = analogIndex(v);
        // Three less than the selector, so that a chained block can go on counting where this one
        // stops. A selector of 5 picks d[3] here and hands on 2, which picks the second input of a
        // block selecting by the same rule.
        b->casc = v - 3.0f;
    } else {
        i = bitIndex(b->seld1, b->seld2);
    }
    b->z1[0] = inputBool(b->d[i]);
}

// ---- EXTR ----

void extrCycle(void *p)
{
    // Sorts the three values together with their input numbers, then replaces invalid ones by
    // valid neighbours. After a descending sort, too-high and open inputs sit at the front and
    // too-low ones at the end, so testing the middle value first tells which side is unusable.
    ExtrInstance *b = static_cast<ExtrInstance *>(p);
    float v[3];
    // Input numbers travel with their values through the sort. Equal values are not swapped, so
    // the lower-numbered input stays in front.
    int n[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        v[i] = connected(b->x[i]) ? inputFloat(b->x[i]) : Invalid; // open inputs are invalid
    // Descending; a later input moves up only when strictly greater.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && v[j] > v[j - 1]; --j) {
            std::swap(v[j], v[j - 1]);
            std::swap(n[j], n[j - 1]);
        }
    float max = v[0], mid = v[1], min = v[2];
    int maxNo = n[0], midNo = n[1], minNo = n[2];
    const auto valid = [](float x) { return x > -Invalid && x < Invalid; };
    // With a valid middle value at least one input is usable, and either end may still need
    // replacing. Inputs 5, open, 2 sort to 1.5e37, 5, 2 and give max 5 (no. 1), mid 5 (no. 1), min
    // 2 (no. 3).
    if (valid(mid)) {
        if (!(max < Invalid)) {
            max = mid;
            maxNo = midNo;
        }
        // Runs after the max repair because mid takes over max here. Inputs 5, 2, -2e37 give max
        // 5, mid 5, min 2, so with two valid inputs mid equals max in this case too. If both ends
        // were invalid, all three outputs get the one valid value.
        if (min <= -Invalid) {
            min = mid;
            mid = max;
            minNo = midNo;
            midNo = maxNo;
        }
    } else if (mid <= -Invalid) {
        // Middle and lowest are both too low, so only the largest can be valid; it then fills all
        // three outputs.
        if (valid(max)) {
            mid = min = max;
            midNo = minNo = maxNo;
        } else {
            max = mid = min = Invalid;
            maxNo = midNo = minNo = 0;
        }
    } else if (valid(min)) {
        max = mid = min;
        maxNo = midNo = minNo;
    } else {
        // No valid input at all: the outputs carry the invalid value, and input number 0 marks
        // that none was chosen.
        max = mid = min = Invalid;
        maxNo = midNo = minNo = 0;
    }
    b->max = max;
    b->mid = mid;
    b->min = min;
    b->maxNo = float(maxNo);
    b->midNo = float(midNo);
    b->minNo = float(minNo);
}

// ---- PEAK, TRST ----

void peakInit(void *p)
{
    // The comparison values start at the present input, but the outputs start at 0. With x1 at 20
    // here, max stays 0 until the input exceeds 20 or a reset comes.
    PeakInstance *b = static_cast<PeakInstance *>(p);
    b->lowest = b->highest = inputFloat(b->x1);
    b->max = b->min = 0.0f;
}

void peakCycle(void *p)
{
    PeakInstance *b = static_cast<PeakInstance *>(p);
    const float x = inputFloat(b->x1);
    // Reset wins over stop and restarts both the comparison values and the outputs from the
    // current input. While stop alone is set, nothing changes, and excursions during that time are
    // not caught up afterwards.
    if (inputBool(b->reset)) {
        b->lowest = b->highest = b->max = b->min = x;
    } else if (!inputBool(b->stop)) {
        if (x > b->highest)
            b->highest = b->max = x;
        else if (x < b->lowest)
            b->lowest = b->min = x;
    }
}

void trstInit(void *p)
{
    // Takes the input once regardless of hold, so a block that starts with hold already set keeps
    // this value and not leftover memory.
    TrstInstance *b = static_cast<TrstInstance *>(p);
    b->y1 = inputFloat(b->x1);
}

void trstCycle(void *p)
{
    TrstInstance *b = static_cast<TrstInstance *>(p);
    if (!inputBool(b->hold))
        b->y1 = inputFloat(b->x1);
}

// ---- SELC, SELP, SELV1, SOUT, SELV2 ----

void selcInit(void *p)
{
    SelcInstance *b = static_cast<SelcInstance *>(p);
    for (float &y : b->y)
        y = 0.0f;
}

void selcCycle(void *p)
{
    // Copies one of two sets of four constants to the outputs as a whole: c1 while d1 is low, c2
    // while it is high.
    SelcInstance *b = static_cast<SelcInstance *>(p);
    const bool second = inputBool(b->d1);
    for (int j = 0; j < 4; ++j)
        b->y[j] = second ? b->c2[j] : b->c1[j];
}

void selpCycle(void *p)
{
    SelpInstance *b = static_cast<SelpInstance *>(p);
    // The selectors form a number with d1 as the high bit. 0, 1 and 2 take the constants c[0] to
    // c[2], and 3 passes the analog input x1 through.
    const int i = bitIndex(b->d1, b->d2);
    b->y1 = i == 3 ? inputFloat(b->x1) : b->c[i == 0 ? 0 : i == 1 ? 1 : 2];
}

void selv1Cycle(void *p)
{
    Selv1Instance *b = static_cast<Selv1Instance *>(p);
    // d1 on and d2 off gives index 2, the third input.
    b->y1 = inputFloat(b->x[bitIndex(b->d1, b->d2)]);
}

void soutCycle(void *p)
{
    SoutInstance *b = static_cast<SoutInstance *>(p);
    // All four outputs are cleared before the selected one is written, so an output that is no
    // longer selected falls back to 0 rather than holding its last value.
    for (float &y : b->y)
        y = 0.0f;
    b->y[bitIndex(b->d1, b->d2)] = inputFloat(b->x1);
}

void selv2Cycle(void *p)
{
    Selv2Instance *b = static_cast<Selv2Instance *>(p);
    // Selects as SELD does with an analog selector, but among analog inputs. A selector of 5 gives
    // x[3] and a casc of 2.
    const float v = inputFloat(b->select);
    b->y1 = inputFloat(b->x[analogIndex(v)]);
    b->casc = v - 3.0f;
}

// ---- REZEPT ----

void rezeptInit(void *p) { static_cast<RezeptInstance *>(p)->lastStore = 0; }

// Outputs either a stored recipe or the X inputs, then checks for a rising store signal. The
// outputs are computed first, so a recipe stored in this cycle reaches them in the next one.
void rezeptCycle(void *p)
{
    RezeptInstance *b = static_cast<RezeptInstance *>(p);
    const float setNo = inputFloat(b->setNo);
    // t is the recipe number 1 to 5, or 0 for none. Manual mode, a set number outside the open
    // range 0 to 5.5, or a conversion result outside 1 to 5 all leave it at 0, and the X inputs
    // then pass through.
    int t = 0;
    if (!inputBool(b->manual) && setNo > 0.0f && setNo < 5.5f) {
        t = blockFloatToInt<std::int32_t>(setNo + 0.5f);
        if (t < 1 || t > 5)
            t = 0;
    }
    for (int j = 0; j < 4; ++j)
        b->y[j] = t ? b->set[t - 1][j] : inputFloat(b->x[j]);
    // Cascade value for a following recipe block: set number 7 passes X here and hands on 2.
    b->casc = setNo - 5.0f;

    // The store signal is read as a raw signed byte, and only the exact value 1 counts as set. Any
    // other value is remembered and ends the cycle.
    const std::int32_t store = std::int8_t(blockArena[b->store]);
    if (store != 1) {
        b->lastStore = store;
        return;
    }
    // Only a step from 0 to 1 stores. A signal that stays at 1, or one that comes from another
    // nonzero value, is noted as 1 and stores nothing, so a held button saves once.
    if (b->lastStore != 0) {
        b->lastStore = 1;
        return;
    }
    // Without a selected recipe nothing is written, yet the edge is used up: lastStore becomes 1
    // below, and the signal has to return to 0 before it can store again.
    if (t) {
        for (int j = 0; j < 4; ++j)
            b->set[t - 1][j] = inputFloat(b->x[j]);
        b->header.changed = 1; // the runtime saves the parameters
    }
    b->lastStore = store;
}

// ---- 2OF3 ----

inline float weightOf(const TwoOfThreeInstance *b, int i)
{
    // WeightOne is no arena position and has to be caught before inputFloat gets it.
    const BlockHandle ref = b->weightRef[i];
    return ref == WeightOne ? 1.0f : inputFloat(ref);
}

// Clears the outputs and resolves the wiring once. The cycle relies on connectedMask and weightRef
// from here and does not test the connections again.
void twoOfThreeInit(void *p)
{
    TwoOfThreeInstance *b = static_cast<TwoOfThreeInstance *>(p);
    b->err1 = b->err2 = 0;
    b->y1 = b->casc = 0.0f;
    b->error1 = b->error2 = 0;
    b->mean = b->weightSum = 0.0f;
    b->connectedMask = 0;
    for (int i = 0; i < 3; ++i) {
        b->weightRef[i] = 0; // an open X_i: weight 0, never used
        if (connected(b->in[i].x)) {
            b->connectedMask |= 1 << i;
            b->weightRef[i] = connected(b->in[i].weight) ? b->in[i].weight : WeightOne;
        }
    }
}

// Votes in three steps: find the working inputs, choose which of them to use while setting the
// errors, then form their weighted mean. In the masks, bits 0, 1 and 2 stand for inputs 1, 2 and
// 3.
void twoOfThreeCycle(void *p)
{
    TwoOfThreeInstance *b = static_cast<TwoOfThreeInstance *>(p);
    // A failure signal counts only for a connected input, so an unused channel cannot raise an
    // error.
    int failed = 0;
    for (int i = 0; i < 3; ++i)
        if (inputBool(b->fail[i]) && (b->connectedMask & 1 << i))
            failed |= 1 << i;
    b->workingMask = b->connectedMask & ~failed;
    int e1 = 0, e2 = 0;
    float x[3], w[3];
    for (int i = 0; i < 3; ++i) {
        // All three are read, open or failed ones too, but the masks keep those out of both the
        // comparisons and the mean.
        x[i] = inputFloat(b->in[i].x);
        w[i] = weightOf(b, i);
    }
    const float diff = b->diff;
    // Strictly greater: with diff at 1, inputs 10 and 11 still agree.
    const auto apart = [&](int i, int j) { return std::fabs(x[i] - x[j]) > diff; };
    int use = 0; // bit mask of the inputs averaged
    // With voting switched off, a single input is passed on and error 2 stays set. It is the
    // lowest-numbered working input, except that input 2 is taken when all three work and input 1
    // differs from both others while those agree.
    if (inputBool(b->off)) {
        e2 = 1;
        switch (b->workingMask) {
        case 1: case 3: case 5: use = 1; break;
        case 2: case 6: use = 2; break;
        case 4: use = 4; break;
        case 7: use = apart(0, 1) && apart(0, 2) && !apart(1, 2) ? 2 : 1; break;
        default: break;
        }
    } else {
        const int failures = (failed & 1) + (failed >> 1 & 1) + (failed >> 2 & 1);
        e1 = failures >= 1;
        e2 = failures >= 2;
        use = b->workingMask;
        // With two working inputs there is no majority. If they are apart, both errors are set,
        // but their mean is still output.
        if (use == 3 || use == 5 || use == 6) {
            const int i = use == 6 ? 1 : 0;
            const int j = use == 3 ? 1 : 2;
            if (apart(i, j))
                e1 = e2 = 1;
        } else if (use == 7) {
            // An input apart from both others is outvoted if those agree, and error 1 is set: 10,
            // 10.2, 15 with diff 1 averages the first two. If only one pair is apart, as with 10,
            // 10.8, 11.6, all three are averaged without an error.
            const bool a = apart(0, 1), c13 = apart(0, 2), c = apart(1, 2);
            if (a && c13 && !c) {
                e1 = 1;
                use = 6;
            } else if (a && c && !c13) {
                e1 = 1;
                use = 5;
            } else if (c13 && c && !a) {
                e1 = 1;
                use = 3;
            } else if (a && c13 && c) {
                // No two agree, so none can be singled out; all three stay in the mean.
                e1 = e2 = 1;
            }
        }
    }
    float mean = 0.0f, sum = 0.0f;
    const int count = (use & 1) + (use >> 1 & 1) + (use >> 2 & 1);
    // A single input is passed on undivided, so its weight affects only the sum output and may
    // even be 0.
    if (count == 1) {
        const int i = use == 1 ? 0 : use == 2 ? 1 : 2;
        mean = x[i];
        sum = w[i];
    } else if (count > 1) {
        float weighted = 0.0f;
        for (int i = 0; i < 3; ++i)
            if (use & 1 << i) {
                weighted += w[i] * x[i];
                sum += w[i];
            }
        // Values 10, 11, 12 with weights 1, 1, 2 give 45 / 4 = 11.25. A weight sum near 0 would
        // make the division meaningless, so the mean becomes -1 instead. With no usable input,
        // mean and sum both stay 0.
        mean = std::fabs(sum) < 1e-6f ? -1.0f : weighted / sum;
    }
    b->error1 = e1;
    b->error2 = e2;
    b->mean = mean;
    b->weightSum = sum;
    b->y1 = mean;
    b->casc = sum;
    b->err1 = std::uint8_t(e1);
    b->err2 = std::uint8_t(e2);
}

// ---- descriptors and defaults ----

constexpr BlockPinDescriptor seldInputs[] = {{20, BoolInput, 1}, {24, BoolInput, 2}, {28, BoolInput, 3},
                                             {32, BoolInput, 4}, {36, BoolInput, 5}, {40, BoolInput, 6},
                                             {44, FloatInput, 7}};
// The first number of a pin is its byte offset in the instance struct: 48 is z1 and 52 is casc.
// The last is an id that runs on through the arrays of all blocks, so inserting a pin shifts the
// ids after it.
constexpr BlockPinDescriptor seldOutputs[] = {{48, BoolOutput, 8}, {52, FloatOutput, 9}};
constexpr BlockPinDescriptor extrInputs[] = {{20, FloatInput, 10}, {24, FloatInput, 11}, {28, FloatInput, 12}};
constexpr BlockPinDescriptor extrOutputs[] = {{32, FloatOutput, 13}, {36, FloatOutput, 14}, {40, FloatOutput, 15},
                                              {44, FloatOutput, 16}, {48, FloatOutput, 17}, {52, FloatOutput, 18}};
constexpr BlockPinDescriptor peakInputs[] = {{20, BoolInput, 19}, {24, BoolInput, 20}, {28, FloatInput, 21}};
constexpr BlockPinDescriptor peakOutputs[] = {{32, FloatOutput, 22}, {36, FloatOutput, 23}};
constexpr BlockPinDescriptor trstInputs[] = {{20, BoolInput, 24}, {24, FloatInput, 25}};
constexpr BlockPinDescriptor trstOutputs[] = {{28, FloatOutput, 26}};
constexpr BlockValueDescriptor selcParameters[] = {
    {16, FloatParameter, 0, 1, 0, 0, 27}, {20, FloatParameter, 0, 1, 0, 0, 28}, {24, FloatParameter, 0, 1, 0, 0, 29},
    {28, FloatParameter, 0, 1, 0, 0, 30}, {32, FloatParameter, 0, 1, 0, 0, 31}, {36, FloatParameter, 0, 1, 0, 0, 32},
    {40, FloatParameter, 0, 1, 0, 0, 33}, {44, FloatParameter, 0, 1, 0, 0, 34}};
constexpr BlockPinDescriptor selcInputs[] = {{52, BoolInput, 35}};
constexpr BlockPinDescriptor selcOutputs[] = {{56, FloatOutput, 36}, {60, FloatOutput, 37}, {64, FloatOutput, 38},
                                              {68, FloatOutput, 39}};
constexpr BlockValueDescriptor selpParameters[] = {{16, FloatParameter | OneDecimal, 0, 1, 0, 0, 40},
                                                   {20, FloatParameter | OneDecimal, 0, 1, 0, 0, 41},
                                                   {24, FloatParameter | OneDecimal, 0, 1, 0, 0, 42}};
constexpr BlockPinDescriptor selpInputs[] = {{32, BoolInput, 43}, {36, BoolInput, 44}, {40, FloatInput, 45}};
constexpr BlockPinDescriptor selpOutputs[] = {{44, FloatOutput, 46}};
constexpr BlockPinDescriptor selv1Inputs[] = {{20, BoolInput, 47},  {24, BoolInput, 48},  {28, FloatInput, 49},
                                              {32, FloatInput, 50}, {36, FloatInput, 51}, {40, FloatInput, 52}};
constexpr BlockPinDescriptor selv1Outputs[] = {{44, FloatOutput, 53}};
constexpr BlockPinDescriptor soutInputs[] = {{20, BoolInput, 54}, {24, BoolInput, 55}, {28, FloatInput, 56}};
constexpr BlockPinDescriptor soutOutputs[] = {{32, FloatOutput, 57}, {36, FloatOutput, 58}, {40, FloatOutput, 59},
                                              {44, FloatOutput, 60}};

// Recipe k's values have ids 62 + 5(k-1) .. 65 + 5(k-1); the id before each
// group names its heading.
struct RezeptParameters {
    // Wrapped in a struct because a function cannot return a plain array.
    BlockValueDescriptor d[20];
};
// Fills the table at compile time in the memory order of set[5][4]. For k = 2 and j = 1 the offset
// is 16 + 32 + 4 = 52, which is set[2][1], and the id is 62 + 10 + 1 = 73.
constexpr RezeptParameters rezeptParameterTable()
{
    RezeptParameters r{};
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 4; ++j)
            r.d[4 * k + j] = {std::uint16_t(16 + 16 * k + 4 * j), FloatParameter, 0, 3, 0, 0,
                              std::uint16_t(62 + 5 * k + j)};
    return r;
}
constexpr RezeptParameters rezeptParameters = rezeptParameterTable();
constexpr BlockPinDescriptor rezeptInputs[] = {{100, BoolInput, 86},  {104, BoolInput, 87},  {108, FloatInput, 88},
                                               {112, FloatInput, 89}, {116, FloatInput, 90}, {120, FloatInput, 91},
                                               {124, FloatInput, 92}};
constexpr BlockPinDescriptor rezeptOutputs[] = {{128, FloatOutput, 93}, {132, FloatOutput, 94},
                                                {136, FloatOutput, 95}, {140, FloatOutput, 96},
                                                {144, FloatOutput, 97}};
constexpr BlockValueDescriptor twoOfThreeParameters[] = {{16, FloatParameter, 0, 2, 0, 0, 98}};
constexpr BlockPinDescriptor twoOfThreeInputs[] = {
    {24, BoolInput, 99},   {28, BoolInput, 100},  {32, BoolInput, 101},  {36, BoolInput, 102},  {40, FloatInput, 103},
    {44, FloatInput, 104}, {48, FloatInput, 105}, {52, FloatInput, 106}, {56, FloatInput, 107}, {60, FloatInput, 108}};
constexpr BlockPinDescriptor twoOfThreeOutputs[] = {{64, BoolOutput, 109}, {65, BoolOutput, 110},
                                                    {68, FloatOutput, 111}, {72, FloatOutput, 112}};
constexpr BlockPinDescriptor selv2Inputs[] = {{20, FloatInput, 113}, {24, FloatInput, 114}, {28, FloatInput, 115},
                                              {32, FloatInput, 116}, {36, FloatInput, 117}};
constexpr BlockPinDescriptor selv2Outputs[] = {{40, FloatOutput, 118}, {44, FloatOutput, 119}};

// Defaults stand in the same order as the parameter descriptors, here c1 followed by c2.
constexpr float selcDefaults[8] = {};
constexpr float selpDefaults[3] = {1.0f, 2.0f, 3.0f};
constexpr float rezeptDefaults[20] = {};
constexpr float twoOfThreeDefaults[1] = {1.0f};

// Ties each block's functions, descriptors and defaults to its type number. The numbers after that
// are the parameter count, a 0, the input and output counts, the instance size and the parameter
// bytes. They are written by hand, so a changed descriptor array or struct needs its row changed
// too: REZEPT has 20 parameters of 4 bytes, hence 80, in an instance of 152.
const BlockTypeEntry types[] = {
    {seldInit, seldCycle, noRequest, nullptr, nullptr, seldInputs, seldOutputs, nullptr, 6, 0, 0, 7, 2, 60, 0},
    {noInit, extrCycle, noRequest, nullptr, nullptr, extrInputs, extrOutputs, nullptr, 30, 0, 0, 3, 6, 60, 0},
    {peakInit, peakCycle, noRequest, nullptr, nullptr, peakInputs, peakOutputs, nullptr, 31, 0, 0, 3, 2, 48, 0},
    {trstInit, trstCycle, noRequest, nullptr, nullptr, trstInputs, trstOutputs, nullptr, 32, 0, 0, 2, 1, 36, 0},
    {selcInit, selcCycle, noRequest, selcParameters, nullptr, selcInputs, selcOutputs, selcDefaults, 33, 8, 0, 1, 4,
     76, 32},
    {noInit, selpCycle, noRequest, selpParameters, nullptr, selpInputs, selpOutputs, selpDefaults, 34, 3, 0, 3, 1, 52,
     12},
    {noInit, selv1Cycle, noRequest, nullptr, nullptr, selv1Inputs, selv1Outputs, nullptr, 35, 0, 0, 6, 1, 52, 0},
    {noInit, soutCycle, noRequest, nullptr, nullptr, soutInputs, soutOutputs, nullptr, 36, 0, 0, 3, 4, 52, 0},
    {rezeptInit, rezeptCycle, noRequest, rezeptParameters.d, nullptr, rezeptInputs, rezeptOutputs, rezeptDefaults, 37,
     20, 0, 7, 5, 152, 80},
    {twoOfThreeInit, twoOfThreeCycle, noRequest, twoOfThreeParameters, nullptr, twoOfThreeInputs, twoOfThreeOutputs,
     twoOfThreeDefaults, 38, 1, 0, 10, 4, 112, 4},
    {noInit, selv2Cycle, noRequest, nullptr, nullptr, selv2Inputs, selv2Outputs, nullptr, 39, 0, 0, 5, 2, 52, 0},
};

const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 999999.0f}, {0.0f, 999999.0f}, {-29.999f, 999.999f}};
// All parameters here are floats; the short and long tables hold one zero entry because C++ has no
// empty arrays.
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// No enumerations.
const std::uint16_t enumStarts[] = {0};
const BlockEnumItem enumItems[] = {{0, 0}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// Placed outside the anonymous namespace, whose tables are visible only within this source file.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
