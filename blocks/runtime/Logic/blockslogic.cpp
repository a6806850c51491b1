// AND 60, NOT 61, OR 62, BOUNCE 63, EXOR 64, FLIP 65, MONO 66, STEP 68 and
// TIME1 69: binary signal logic with cycle-counted timing.

#include "blockslogic.h"
#include "blockconvert.h"

#include <cmath>

namespace {

constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;                          // 0x02
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;                        // 0x16
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;                        // 0x03
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;                      // 0x17
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;                  // 0x10
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat | 1 << BlockFlagDecimalsShift; // 0x2014

// TIME1 compares its mode with the same value.
constexpr int ModeInput = 1; // MonoMode INPUT: the duration comes from the float input

// Ticks per second at the runtime's cycle time, in double: the float
// parameter is widened, so 0.7 s at 100 ms stays 6.99999... and truncates to 6.
inline double ticksPerSecond() { return 1000.0 / double(blockSystemArea->cycleTime); }

void noRequest(void *, BlockRequest *) {}

// ---- gates ----

void gateInit(void *p)
{
    // Serves AND and OR, which share one instance layout. The outputs start as 0 and 1 even for an
    // AND that its first cycle will set.
    AndInstance *b = static_cast<AndInstance *>(p);
    b->z1 = 0;
    b->notz1 = 1;
}

void andCycle(void *p)
{
    AndInstance *b = static_cast<AndInstance *>(p);
    // Starts true, so a gate with no input wired gives 1.
    bool z = true;
    for (BlockHandle d : b->d)
        z = z && (!connected(d) || inputBool(d)); // an open input does not block the gate
    b->z1 = z;
    b->notz1 = !z;
}

void orCycle(void *p)
{
    AndInstance *b = static_cast<AndInstance *>(p);
    bool z = false;
    for (BlockHandle d : b->d)
        z = z || inputBool(d);
    b->z1 = z;
    b->notz1 = !z;
}

void exorInit(void *p)
{
    ExorInstance *b = static_cast<ExorInstance *>(p);
    b->z1 = 0;
    b->notz1 = 1;
}

void exorCycle(void *p)
{
    ExorInstance *b = static_cast<ExorInstance *>(p);
    // Both sides are bool, so any two non-zero bytes count as equal.
    const bool z = inputBool(b->d1) != inputBool(b->d2);
    b->z1 = z;
    b->notz1 = !z;
}

void notInit(void *p) { static_cast<NotInstance *>(p)->notD1 = 1; }

void notCycle(void *p)
{
    NotInstance *b = static_cast<NotInstance *>(p);
    // Works on the raw byte: any non-zero value gives 0.
    b->notD1 = blockArena[b->d1] == 0;
}

// ---- BOUNCE ----

void bounceInit(void *p)
{
    // delayCount is left out because bounceCycle computes it before use.
    BounceInstance *b = static_cast<BounceInstance *>(p);
    b->stableCount = 0;
    b->previous = 0;
    b->z1 = 0;
}

// The output takes a new value once it has stayed the same for delayCount further cycles. With
// delayCount 3 the change sets stableCount to 1, the next two cycles raise it to 3 and the third
// writes z1. Any change in between starts again at 1.
void bounceCycle(void *p)
{
    BounceInstance *b = static_cast<BounceInstance *>(p);
    b->delayCount = blockFloatToInt<std::int32_t>(ticksPerSecond() * double(b->delay));
    // Compared and passed on as a byte, so a change from 1 to 2 restarts the count as well.
    const std::uint8_t v = std::uint8_t(blockArena[b->d1]);
    if (v == b->previous) {
        if (b->stableCount < std::uint32_t(b->delayCount))
            ++b->stableCount;
        else
            b->z1 = v;
    } else if (b->delayCount == 0) {
        // Without a delay the change goes through in the same cycle.
        b->z1 = v;
    } else {
        b->stableCount = 1;
    }
    b->previous = v;
}

// ---- FLIP ----

void flipInit(void *p)
{
    FlipInstance *b = static_cast<FlipInstance *>(p);
    b->previousClock = 0;
    b->z1 = 0;
    b->notz1 = 1;
}

// Reset wins over the clock. Otherwise the signal is taken over on a clock edge from 0 to exactly
// 1 and held in between.
void flipCycle(void *p)
{
    FlipInstance *b = static_cast<FlipInstance *>(p);
    const std::uint8_t clock = std::uint8_t(blockArena[b->clock]);
    if (inputBool(b->reset)) {
        b->z1 = 0;
        b->notz1 = 1;
    } else if (clock == 1 && b->previousClock == 0) {
        // z1 keeps the signal's byte as it is, while notz1 is reduced to 0 or 1.
        const std::uint8_t s = std::uint8_t(blockArena[b->signal]);
        b->z1 = s;
        b->notz1 = s == 0;
    } else {
        b->notz1 = b->z1 == 0;
    }
    // Also stored during a reset, so a clock that rose meanwhile and stays at 1 does not trigger
    // when the reset ends.
    b->previousClock = clock;
}

// ---- MONO ----

// The smallest whole number of 0.1 s ticks not below the duration.
std::uint32_t pulseTicks(float seconds)
{
    // A float slightly above its decimal value would otherwise gain a tick: 0.3 widens to
    // 0.30000001, and ceil(3.0000001) is 4, while ceil(2.9999) is 3.
    return blockFloatToInt<std::uint32_t>(std::ceil(10.0 * double(seconds) - 0.0001));
}

std::uint32_t pulseLength(std::int16_t mode, float parameter, BlockHandle input)
{
    if (mode != ModeInput)
        return pulseTicks(parameter);
    const float t = inputFloat(input);
    // Zero, negative and NaN inputs give the shortest pulse.
    return t > 0.0f ? pulseTicks(t) : 1;
}

// The counts need no start value, since monoChannel sets them to 1 on the edge that starts a
// pulse. The lengths are worked out again in each cycle.
void monoInit(void *p)
{
    MonoInstance *b = static_cast<MonoInstance *>(p);
    b->length1 = b->mode1 == 0 ? pulseTicks(b->ti1) : 1;
    b->previous1 = 0;
    b->length2 = b->mode2 == 0 ? pulseTicks(b->ti2) : 1;
    b->previous2 = 0;
    b->z1 = 0;
    b->notz1 = 1;
    b->z2 = 0;
    b->notz2 = 1;
}

// One call per cycle keeps z set for length cycles: with 3, the edge sets count to 1, two calls
// raise it to 3 and the next clears z. A length of 0 still gives one cycle, because the edge call
// does not compare.
void monoChannel(bool edge, std::uint32_t length, std::uint8_t &z, std::uint32_t &count)
{
    if (z) {
        if (edge) {
            // The full length runs again from here and z does not drop in between.
            count = 1; // retrigger
        } else if (count < length) {
            ++count;
        } else {
            z = 0;
            count = 0;
        }
    } else if (edge) {
        z = 1;
        count = 1;
    }
}

void monoCycle(void *p)
{
    MonoInstance *b = static_cast<MonoInstance *>(p);
    const bool d1 = inputBool(b->d1);
    const bool d2 = inputBool(b->d2);
    // Read in each cycle, so a new duration also applies to a pulse already running.
    b->length1 = pulseLength(b->mode1, b->ti1, b->ti1In);
    b->length2 = pulseLength(b->mode2, b->ti2, b->ti2In);
    // Channel 1 starts on a rising edge. An input already set in the first cycle counts as one, as
    // init left previous1 at 0.
    monoChannel(d1 && !b->previous1, b->length1, b->z1, b->count1);
    monoChannel(!d2 && b->previous2, b->length2, b->z2, b->count2); // falling edge
    // Stored after both channels have run, which need the old values to see an edge.
    b->previous1 = d1;
    b->previous2 = d2;
    b->notz1 = !b->z1;
    b->notz2 = !b->z2;
}

// ---- STEP ----

// The shown step counts on from the cascade input.
void showStep(StepInstance *b, int x)
{
    // Adding 0.5 before the truncation rounds sums that are not negative: 3 + 9.6 becomes 13.1 and
    // shows 13.
    b->step = float(blockFloatToInt<std::int32_t>(float(x) + inputFloat(b->casc) + 0.5f));
}

// Used by init and by the reset input. current 0 means that step 1 is not entered yet, although 1
// is already shown when no cascade is wired. Clearing previousSkip makes a skip input held through
// the reset count as a new edge afterwards.
void stepReset(StepInstance *b)
{
    b->previousSkip = 0;
    b->current = 0;
    b->active = 1;
    if (connected(b->casc))
        showStep(b, 0);
    else
        b->step = 1.0f;
}

void stepInit(void *p) { stepReset(static_cast<StepInstance *>(p)); }

// One branch runs per cycle, in the order reset, stop, skip edge, entry into step 1, step
// condition, so the chain advances by at most one step. Once active is cleared, a reset is what
// sets it again.
void stepCycle(void *p)
{
    StepInstance *b = static_cast<StepInstance *>(p);
    if (inputBool(b->reset)) {
        stepReset(b);
        return;
    }
    const std::uint8_t skip = std::uint8_t(blockArena[b->skip]);
    int x = b->current;
    if (inputBool(b->stop)) {
        // holds, and a skip edge seen now is used up
    } else if (skip && b->previousSkip == 0) {
        // A skip in step 10 has nowhere to go: it ends the sequence and the shown step stays 10.
        if (++b->current > 10) {
            b->current = 10;
            b->active = 0;
        }
        x = b->current;
    } else if (b->current == 0) {
        b->current = 1; // the first cycle after a reset enters step 1
        x = 1;
    } else if (b->current >= 1 && b->current <= 9) {
        // Step n waits for d[n - 1]. In step 3, d[2] moves on to 4, and 4 is shown in the same
        // cycle.
        if (inputBool(b->d[b->current - 1]))
            ++b->current;
        x = b->current;
    } else if (b->current == 10) {
        // The condition of the last step ends the sequence without moving current.
        if (inputBool(b->d[9]))
            b->active = 0;
    }
    showStep(b, x);
    b->previousSkip = skip;
}

// ---- TIME1 ----

std::int32_t delayTicks(float seconds, double factor)
{
    return blockFloatToInt<std::int32_t>(double(seconds) * factor);
}

void time1Init(void *p)
{
    Time1Instance *b = static_cast<Time1Instance *>(p);
    b->onCount = 0;
    b->offCount = 0;
    b->previous = 0;
    b->z1 = 0;
    b->notz1 = 1;
}

// Two counters run side by side, with 0 meaning idle. An edge starts one at 1 and the same cycle
// already raises it to 2, so delays of 0 and 1 tick act at once, and 7 ticks act in the seventh
// cycle counted from the edge.
void time1Cycle(void *p)
{
    Time1Instance *b = static_cast<Time1Instance *>(p);
    // 1.00001 keeps 0.7 s at 7 ticks although the float lies below 0.7.
    const double f = ticksPerSecond() * 1.00001;
    std::int32_t onDelay, offDelay;
    if (b->mode == ModeInput) {
        const float t1 = inputFloat(b->t1In);
        const float t2 = inputFloat(b->t2In);
        // A negative input time counts as two ticks.
        onDelay = t1 < 0.0f ? 2 : delayTicks(t1, f);
        offDelay = t2 < 0.0f ? 2 : delayTicks(t2, f);
    } else {
        onDelay = delayTicks(b->t1, f);
        offDelay = delayTicks(b->t2, f);
    }
    const bool d = inputBool(b->d1);
    // The counts are bounded by the delays, so the differences cannot overflow
    // unless a delay saturates; widen them anyway.
    if (d && !b->previous) {
        // With 10 ticks off-delay, offCount 4 and an on-delay of 5, 5 <= 6 cancels the pending off
        // and z1 stays set. With an on-delay of 8 the off runs out first, so z1 drops and rises
        // again later.
        b->onCount = 1;
        if (std::int64_t(onDelay) <= std::int64_t(offDelay) - b->offCount)
            b->offCount = 0; // a pending off-delay would end after the new on-delay
    } else if (!d && b->previous) {
        b->offCount = 1;
        // The mirror case: an input that falls early enough cancels the pending on-delay, and the
        // short pulse does not reach z1.
        if (std::int64_t(offDelay) <= std::int64_t(onDelay) - b->onCount)
            b->onCount = 0;
    }
    if (b->onCount > 0) {
        ++b->onCount;
        if (onDelay < b->onCount) {
            b->onCount = 0;
            b->z1 = 1;
        }
    }
    // Comes after the on-count, so z1 ends at 0 if both run out in one cycle.
    if (b->offCount > 0) {
        ++b->offCount;
        if (offDelay < b->offCount) {
            b->offCount = 0;
            b->z1 = 0;
        }
    }
    // With the input low and no delay pending, the output rests at 0.
    if (b->offCount <= 0 && b->onCount == 0 && !d)
        b->z1 = 0;
    b->notz1 = !b->z1;
    b->previous = d;
}

// ---- descriptors and defaults ----

constexpr BlockPinDescriptor andInputs[] = {{20, BoolInput, 3}, {24, BoolInput, 4}, {28, BoolInput, 5}, {32, BoolInput, 6}};
constexpr BlockPinDescriptor andOutputs[] = {{36, BoolOutput, 7}, {37, BoolOutput, 8}};
constexpr BlockPinDescriptor notInputs[] = {{20, BoolInput, 9}};
constexpr BlockPinDescriptor notOutputs[] = {{24, BoolOutput, 10}};
constexpr BlockPinDescriptor orInputs[] = {{20, BoolInput, 11}, {24, BoolInput, 12}, {28, BoolInput, 13}, {32, BoolInput, 14}};
constexpr BlockPinDescriptor orOutputs[] = {{36, BoolOutput, 15}, {37, BoolOutput, 16}};
constexpr BlockValueDescriptor bounceParameters[] = {{16, FloatParameter, 0, 1, 0, 0, 17}};
constexpr BlockPinDescriptor bounceInputs[] = {{24, BoolInput, 18}};
constexpr BlockPinDescriptor bounceOutputs[] = {{28, BoolOutput, 19}};
constexpr BlockPinDescriptor exorInputs[] = {{20, BoolInput, 20}, {24, BoolInput, 21}};
constexpr BlockPinDescriptor exorOutputs[] = {{28, BoolOutput, 22}, {29, BoolOutput, 23}};
constexpr BlockPinDescriptor flipInputs[] = {{20, BoolInput, 24}, {24, BoolInput, 25}, {28, BoolInput, 26}};
constexpr BlockPinDescriptor flipOutputs[] = {{32, BoolOutput, 27}, {33, BoolOutput, 28}};
// The two modes are 16-bit values at 16 and 18. The durations use limit pair 2, which starts at
// 0.1.
constexpr BlockValueDescriptor monoParameters[] = {{16, EnumParameter, 0, 0, 0, 0, 29},
                                                   {18, EnumParameter, 0, 0, 0, 0, 30},
                                                   {20, FloatParameter, 0, 2, 0, 0, 31},
                                                   {24, FloatParameter, 0, 2, 0, 0, 32}};
constexpr BlockPinDescriptor monoInputs[] = {{32, BoolInput, 33}, {36, BoolInput, 34}, {40, FloatInput, 35}, {44, FloatInput, 36}};
constexpr BlockPinDescriptor monoOutputs[] = {{48, BoolOutput, 37}, {49, BoolOutput, 38}, {50, BoolOutput, 39}, {51, BoolOutput, 40}};
constexpr BlockPinDescriptor stepInputs[] = {
    {20, BoolInput, 41}, {24, BoolInput, 42}, {28, BoolInput, 43}, {32, BoolInput, 44}, {36, BoolInput, 45},
    {40, BoolInput, 46}, {44, BoolInput, 47}, {48, BoolInput, 48}, {52, BoolInput, 49}, {56, BoolInput, 50},
    {60, BoolInput, 51}, {64, BoolInput, 52}, {68, BoolInput, 53}, {72, FloatInput, 54}};
constexpr BlockPinDescriptor stepOutputs[] = {{76, BoolOutput, 55}, {80, FloatOutput, 56}};
constexpr BlockValueDescriptor time1Parameters[] = {{16, EnumParameter, 0, 0, 0, 0, 57},
                                                    {20, FloatParameter, 0, 1, 0, 0, 58},
                                                    {24, FloatParameter, 0, 1, 0, 0, 59}};
constexpr BlockPinDescriptor time1Inputs[] = {{32, BoolInput, 60}, {36, FloatInput, 61}, {40, FloatInput, 62}};
constexpr BlockPinDescriptor time1Outputs[] = {{44, BoolOutput, 63}, {45, BoolOutput, 64}};

constexpr float bounceDefaults[1] = {0.0f};
// Mode PARA with 1 s, which pulseTicks turns into 10 ticks.
constexpr struct {
    std::int16_t mode1, mode2;
    float ti1, ti2;
} monoDefaults = {0, 0, 1.0f, 1.0f};
// Spans the parameter block to T2's end; the 10-byte image is what is saved.
constexpr struct {
    std::int16_t mode;
    std::uint8_t gap[2];
    float t1, t2;
} time1Defaults = {0, {0, 0}, 0.0f, 0.0f};
// The bytes must match the instance from offset 16 on, so padding added by a new member has to
// stop the build.
static_assert(sizeof(monoDefaults) == 12 && sizeof(time1Defaults) == 12);

// AND and OR differ in their cycle function and pin texts. The counts after each type number must
// match the arrays beside them.
const BlockTypeEntry types[] = {
    {gateInit, andCycle, noRequest, nullptr, nullptr, andInputs, andOutputs, nullptr, 60, 0, 0, 4, 2, 40, 0},
    {notInit, notCycle, noRequest, nullptr, nullptr, notInputs, notOutputs, nullptr, 61, 0, 0, 1, 1, 28, 0},
    {gateInit, orCycle, noRequest, nullptr, nullptr, orInputs, orOutputs, nullptr, 62, 0, 0, 4, 2, 40, 0},
    {bounceInit, bounceCycle, noRequest, bounceParameters, nullptr, bounceInputs, bounceOutputs, bounceDefaults, 63,
     1, 0, 1, 1, 44, 4},
    {exorInit, exorCycle, noRequest, nullptr, nullptr, exorInputs, exorOutputs, nullptr, 64, 0, 0, 2, 2, 32, 0},
    {flipInit, flipCycle, noRequest, nullptr, nullptr, flipInputs, flipOutputs, nullptr, 65, 0, 0, 3, 2, 36, 0},
    {monoInit, monoCycle, noRequest, monoParameters, nullptr, monoInputs, monoOutputs, &monoDefaults, 66, 4, 0, 4, 4,
     72, 12},
    {stepInit, stepCycle, noRequest, nullptr, nullptr, stepInputs, stepOutputs, nullptr, 68, 0, 0, 14, 2, 92, 0},
    {time1Init, time1Cycle, noRequest, time1Parameters, nullptr, time1Inputs, time1Outputs, &time1Defaults, 69, 3, 0,
     3, 2, 60, 10},
};

// Pair 1 serves BOUNCE and TIME1, where 0 means no delay. Pair 2 keeps a MONO parameter at one
// tick or more.
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {0.0f, 999999.0f}, {0.1f, 999999.0f}};
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration 0, MonoMode: PARA (text 1), INPUT (text 2).
const std::uint16_t enumStarts[] = {0, 2};
// Each item is a stored value and its text; the values are those the cycle functions compare with
// ModeInput.
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
