// AOCTET 2, ABIN 71, TRUNC 72, PULS 73, COUN 74, MEAN 75 and COUN2 76:
// data type packing, binary codes, integer part, pulses, counters and a
// sliding mean. Every float to integer step goes through blockFloatToInt.

#include "blocksconv.h"
#include "blockconvert.h"

#include <algorithm>
#include <cmath>

namespace {

// Implements seven block types as plain functions working on an instance passed as an untyped
// pointer. For a block, the init sets the state, if there is any, and the cycle function then
// reads the inputs through their handles, computes and writes the outputs into the same instance.
// COUN and COUN2 share countStep, and COUN2 adds saving its count. The descriptor, default and
// limit arrays describe the instances by byte offset, and the table of types ties them to the
// functions, so a change to an instance's layout has to be repeated there.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
// A decimals count of 1, shifted to its place in the descriptor's flags.
constexpr std::uint16_t OneDecimal = 1 << BlockFlagDecimalsShift;

// Written into the saved record and compared with the block's own type when it is read back, so it
// must equal the number in the table of types.
constexpr std::uint16_t Coun2Type = 76;
// Four bytes left 0, then block number and type with two bytes each, then the count with four.
constexpr int NvRecordSize = 12;
// Also the upper limit of valno in floatPairs; the two have to be changed together.
constexpr int MeanRing = 100;

// Stands in for types that keep no state between cycles, so that their table entries still have an
// init.
void noInit(void *) {}
void noRequest(void *, BlockRequest *) {}

// In milliseconds, and read anew at each call.
inline std::int32_t cycleTime() { return blockSystemArea->cycleTime; }

// ---- AOCTET ----

void aoctetCycle(void *p)
{
    AoctetInstance *b = static_cast<AoctetInstance *>(p);
    std::uint8_t in[4];
    for (int i = 0; i < 4; ++i)
        in[i] = std::uint8_t(blockFloatToInt<std::int16_t>(inputFloat(b->ioctIn[i])) & 0xff);
    // The first input is the lowest byte: 1, 2, 0, 0 gives 1 + 2 * 256 = 513. The bytes are
    // widened before shifting, since an int shifted by 24 could run into the sign bit.
    const std::uint32_t word = std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16
                               | std::uint32_t(in[3]) << 24;
    // The same bytes are read as the chosen type: 200 stays 200 as an unsigned byte but becomes
    // -56 as a signed one. Case 6 takes the four bytes as the bit pattern of a float. An unknown
    // type leaves Y1 as it was.
    switch (b->ioct) {
    case 0: b->y1 = float(in[0]); break;
    case 1: b->y1 = float(std::int8_t(in[0])); break;
    case 2: b->y1 = float(word & 0xffff); break;
    case 3: b->y1 = float(std::int16_t(word & 0xffff)); break;
    case 4: b->y1 = float(word); break;
    case 5: b->y1 = float(std::int32_t(word)); break;
    case 6: std::memcpy(&b->y1, &word, 4); break;
    default: break;
    }

    const float x = inputFloat(b->x1);
    std::uint32_t out;
    // How many outputs carry data; the remaining ones are set to 0.
    int bytes = 4;
    switch (b->ooct) {
    case 0:
    // Signed and unsigned share a branch because their low bits are the same: -1 comes out as 255
    // either way.
    case 1: out = std::uint32_t(blockFloatToInt<std::int32_t>(x)); bytes = 1; break;
    case 2:
    case 3: out = std::uint32_t(blockFloatToInt<std::int32_t>(x)); bytes = 2; break;
    // Needs its own conversion, as values from 2147483648 up do not fit a signed integer.
    case 4: out = blockFloatToInt<std::uint32_t>(x); break;
    case 5: out = std::uint32_t(blockFloatToInt<std::int32_t>(x)); break;
    case 6: std::memcpy(&out, &x, 4); break;
    // An unknown type leaves the five outputs' byte part untouched, while Y1 has already been
    // updated above.
    default: return;
    }
    // The lowest byte comes first, matching the order in which the inputs are packed: 513 as a
    // 16-bit value gives 1, 2, 0, 0.
    for (int i = 0; i < 4; ++i)
        b->ooctOut[i] = i < bytes ? float(out >> (8 * i) & 0xff) : 0.0f;
}

// ---- ABIN ----

void abinCycle(void *p)
{
    AbinInstance *b = static_cast<AbinInstance *>(p);
    bool d[8];
    for (int i = 0; i < 8; ++i)
        d[i] = inputBool(b->d[i]);
    // The 0.5 is there for rounding: 41.7 becomes 42.2 and converts to 42.
    const std::int32_t n = blockFloatToInt<std::int32_t>(inputFloat(b->x) + 0.5f);
    // Stays 0, which means no Z output is set, wherever a branch below finds X out of its range.
    std::uint32_t pattern = 0;
    switch (b->select) {
    case 0: { // BIN
        int y = 0;
        for (int i = 0; i < 8; ++i)
            y |= d[i] << i;
        b->y = float(y);
        // Limited rather than wrapped: 300 sets all eight outputs, -5 sets none.
        pattern = n < 0 ? 0 : n > 255 ? 0xff : std::uint32_t(n);
        break;
    }
    case 1: { // BCD
        int units = d[0] + 2 * d[1] + 4 * d[2] + 8 * d[3];
        int tens = d[4] + 2 * d[5] + 4 * d[6] + 8 * d[7];
        // Only with the bit worth 8 can a digit exceed 9, so only then is it limited: 8 + 4 = 12
        // counts as 9. The tens are treated the same way, which keeps Y within 99.
        if (d[3])
            units = std::min(units, 9);
        if (d[7] && tens > 9)
            tens = 9;
        b->y = float(units + 10 * tens);
        if (n >= 0) {
            // One digit per four bits: 47 becomes 7 | 4 << 4, or 0x47. Values above 99 show as 99,
            // and negative ones leave the pattern empty.
            const int v = std::min(n, 99);
            pattern = std::uint32_t(v % 10 | (v / 10) << 4);
        }
        break;
    }
    case 2: { // 1OF8
        int set = 0;
        int highest = 0;
        for (int i = 0; i < 8; ++i)
            if (d[i]) {
                ++set;
                highest = i + 1;
            }
        // With exactly one input set Y is its number from 1 to 8. None set gives 0 because highest
        // was never moved, and two or more give 0 because the choice is ambiguous.
        b->y = set <= 1 ? float(highest) : 0.0f;
        if (n >= 1 && n <= 8)
            pattern = 1u << (n - 1);
        break;
    }
    default:
        b->y = 0.0f;
        break;
    }
    for (int i = 0; i < 8; ++i)
        b->z[i] = pattern >> i & 1;
}

// ---- TRUNC ----

void truncCycle(void *p)
{
    TruncInstance *b = static_cast<TruncInstance *>(p);
    // Works in float and towards zero, so -2.7 gives -2 and values too large for an integer pass
    // through.
    b->y1 = std::trunc(inputFloat(b->x1));
}

// ---- PULS ----

void pulsInit(void *p) { static_cast<PulsInstance *>(p)->counter = 0.0f; }

// Counts cycles since the last pulse and sets Z1 for one cycle when the count reaches a limit. The
// limit is the spacing at full scale divided by the input's share of the range from x0 to x100.
void pulsCycle(void *p)
{
    PulsInstance *b = static_cast<PulsInstance *>(p);
    const float span = b->x100 - b->x0;
    float r = 1.0f;
    // For a huge or NaN span the share stays at 1. A span of 0 does get divided: X1 above x0 then
    // gives infinity and so 1, X1 equal to x0 gives NaN and so 0.
    if (std::fabs(span) < 1e37f) {
        r = (inputFloat(b->x1) - b->x0) / span;
        r = !(r > 0.0f) ? 0.0f : r > 1.0f ? 1.0f : r; // NaN: no pulses
    }
    // Cycles between pulses at full scale, from pulses per hour: at 100 ms and 600 per hour, 10 *
    // 3600 / 600 = 60 cycles. A rate of 0 gets a number the counter cannot reach, as a float stops
    // growing by ones at 16777216.
    const float period = b->puls > 0.0f ? 1000.0f / float(cycleTime()) * 3600.0f / b->puls : 1.5e37f;
    // At least 2 cycles, so that Z1 falls back to 0 between two pulses. Half the input range
    // doubles the spacing, here from 60 to 120 cycles, and a share of 0 never pulses.
    const float limit = r > 0.0f ? std::max(2.0f, period / r) : INFINITY;
    b->counter += 1.0f;
    if (b->counter < limit) {
        b->z1 = 0;
    } else {
        b->z1 = 1;
        b->counter -= float(blockFloatToInt<std::int32_t>(b->counter));
    }
}

// ---- COUN and COUN2 ----

struct Counter {
    std::int16_t mode;
    float y0, min, max;
    BlockHandle up, down, dpreset, dreset, preset;
    // References, so countStep writes into the instance although the structure itself is passed by
    // value.
    std::uint8_t &carry, &borrow, &previousUp, &previousDown;
    float &count;
};

// Y0 and the limits may have a fraction, and a preset or reset can bring it into the count;
// stepping starts from the whole number, so 2.5 counts up to 3.
inline float truncated(float v) { return float(blockFloatToInt<std::int32_t>(v)); }

// Advances a counter by one cycle. A count is the rise of one line while the other is true; reset
// goes before preset, and preset before counting. Carry and borrow rest at 1 and drop to 0 at the
// limit while the counting line is low. They rise again with the count that wraps, so that edge
// can drive a following counter.
void countStep(Counter c)
{
    // Open up and down inputs count as true.
    const bool u = !connected(c.up) || inputBool(c.up);
    const bool d = !connected(c.down) || inputBool(c.down);
    if (inputBool(c.dreset)) {
        c.count = c.min;
        c.carry = 1;
        // At the minimum with down low, borrow is already at 0, just as the last branch would set
        // it.
        c.borrow = !(u && !d);
    } else if (inputBool(c.dpreset)) {
        c.carry = c.borrow = 1;
        // Mode 1 takes the preset input, rounded to a whole number; the other mode takes the
        // parameter Y0 as it stands.
        const float v = c.mode == 1 ? std::round(inputFloat(c.preset)) : c.y0;
        if (v >= c.max) {
            c.count = c.max;
            if (!u && d)
                c.carry = 0;
        } else if (v <= c.min) {
            c.count = c.min;
            if (u && !d)
                c.borrow = 0;
        } else {
            c.count = v;
        }
    } else if (u && !c.previousUp && d) {
        if (c.previousDown) { // up and down rising together count nothing
            // Past the maximum the count wraps to the minimum: with limits 0 and 9999, 9999 + 1
            // becomes 0 and carry returns to 1.
            c.count = truncated(c.count) + 1.0f;
            if (c.count > c.max) {
                c.count = c.min;
                c.carry = 1;
            }
        }
    } else if (d && !c.previousDown && u) {
        c.count = truncated(c.count) - 1.0f;
        if (c.count < c.min) {
            c.count = c.max;
            c.borrow = 1;
        }
    } else if (c.count < c.min || c.count > c.max) {
        c.count = c.min;
        c.carry = c.borrow = 1;
    } else if (c.count == c.max && !u && d) {
        c.carry = 0;
        c.borrow = 1;
    } else if (c.count == c.min && u && !d) {
        c.borrow = 0;
        c.carry = 1;
    }
    // Stored on each path, also during reset and preset, so an edge that falls into one of them is
    // not counted afterwards.
    c.previousUp = u;
    c.previousDown = d;
}

void counInit(void *p)
{
    CounInstance *b = static_cast<CounInstance *>(p);
    b->count = 0.0f;
    b->carry = b->borrow = 0;
    // Lines that are both true in the first cycle look like rising together, which counts nothing,
    // so a start adds no false count.
    b->previousUp = b->previousDown = 0;
}

void counCycle(void *p)
{
    CounInstance *b = static_cast<CounInstance *>(p);
    // The values are matched to Counter by position. Y0, min and max are all floats and the
    // handles share a type, so a swapped pair would still compile.
    countStep({b->mode, b->y0, b->min, b->max, b->up, b->down, b->dpreset, b->dreset, b->preset, b->carry,
               b->borrow, b->previousUp, b->previousDown, b->count});
}

bool coun2HasNv() { return blockSystemArea->nvAvailable != 0; }

// The save interval in cycles: 2 s with non-volatile memory, else 60 s.
std::int32_t coun2SaveCycles()
{
    const std::int32_t interval = coun2HasNv() ? 2000 : 60000;
    // At 100 ms this is 20 cycles with non-volatile memory and 600 without. A cycle time of 0
    // gives 0 instead of a division by zero.
    return cycleTime() > 0 ? interval / cycleTime() : 0;
}

void coun2Init(void *p)
{
    Coun2Instance *b = static_cast<Coun2Instance *>(p);
    // -1 means that no record is reserved; coun2Cycle then saves through the parameters.
    b->nvOffset = -1;
    const BlockServices &s = services(blockSystemArea);
    if (coun2HasNv() && s.nvAlloc && s.nvRead) {
        int offset = -1;
        if (s.nvAlloc(NvRecordSize, &offset) == 0) {
            b->nvOffset = offset;
            unsigned char record[NvRecordSize];
            if (s.nvRead(NvRecordSize, offset, record) == 0) {
                std::uint16_t number, type;
                std::memcpy(&number, record + 4, 2);
                std::memcpy(&type, record + 6, 2);
                // The record may stem from a different block that had this place before, so its
                // count is taken only if number and type fit. Otherwise the initValue parameter
                // stands.
                if (number == b->header.number && type == b->header.typeId)
                    std::memcpy(&b->initValue, record + 8, 4);
            }
        }
    }
    // Unlike COUN, which begins at 0, the count resumes from the saved or entered value.
    b->count = b->initValue;
    b->carry = b->borrow = 0;
    b->previousUp = b->previousDown = 0;
    b->countdown = coun2SaveCycles();
}

void coun2Cycle(void *p)
{
    Coun2Instance *b = static_cast<Coun2Instance *>(p);
    countStep({b->mode, b->y0, b->min, b->max, b->up, b->down, b->dpreset, b->dreset, b->preset, b->carry,
               b->borrow, b->previousUp, b->previousDown, b->count});
    // Stops at 0 and waits there, so the first change after a quiet time is saved at once and only
    // the following ones are spaced out.
    if (b->countdown > 0)
        --b->countdown;
    if (b->store != 1 || b->count == b->initValue || b->countdown != 0)
        return;
    // initValue doubles as the last saved count: the test above compares against it, so an
    // unchanged count causes no further write.
    b->initValue = b->count;
    const BlockServices &s = services(blockSystemArea);
    if (coun2HasNv() && b->nvOffset >= 0 && s.nvWrite) {
        unsigned char record[NvRecordSize] = {};
        const std::uint16_t number = b->header.number;
        const std::uint16_t type = Coun2Type;
        std::memcpy(record + 4, &number, 2);
        std::memcpy(record + 6, &type, 2);
        std::memcpy(record + 8, &b->count, 4);
        s.nvWrite(NvRecordSize, b->nvOffset, record);
    } else {
        b->header.changed = 1; // the runtime keeps the parameters, initValue among them
    }
    b->countdown = coun2SaveCycles();
}

// ---- MEAN ----

void meanReset(MeanInstance *b)
{
    std::memset(b->samples, 0, sizeof b->samples);
    b->firstRound = 1;
    b->previousReset = b->previousSample = 0;
    b->hold = b->time = b->sum = 0.0f;
    b->index = 0;
    b->ready = 0;
    b->mean = 0.0f;
    // Converts the sampling interval to seconds: a sample of 1.5 with unit 1 gives 90.
    switch (b->unit) {
    case 0: b->interval = b->sample; break;
    case 1: b->interval = b->sample * 60.0f; break;
    case 2: b->interval = b->sample * 3600.0f; break;
    default: break;
    }
}

void meanInit(void *p) { meanReset(static_cast<MeanInstance *>(p)); }

// Called with the raw bytes of the old value, which are copied out because the pointer carries no
// type. Writing the same value again keeps the samples gathered so far.
void meanValnoChanged(void *p, const void *old)
{
    MeanInstance *b = static_cast<MeanInstance *>(p);
    float v;
    std::memcpy(&v, old, 4);
    if (v != b->valno)
        meanReset(b);
}

void meanUnitChanged(void *p, const void *old)
{
    MeanInstance *b = static_cast<MeanInstance *>(p);
    std::int16_t v;
    std::memcpy(&v, old, 2);
    if (v != b->unit)
        meanReset(b);
}

void meanSampleChanged(void *p, const void *old)
{
    MeanInstance *b = static_cast<MeanInstance *>(p);
    float v;
    std::memcpy(&v, old, 4);
    if (v != b->sample)
        meanReset(b);
}

// Takes a sample when one is due, updates the mean and, after valno samples, closes the round and
// raises ready for a while. Until the first round is full the mean covers just the samples taken
// so far.
void meanCycle(void *p)
{
    MeanInstance *b = static_cast<MeanInstance *>(p);
    const float dt = float(cycleTime()) / 1000.0f;
    if (inputBool(b->reset)) {
        if (!b->previousReset)
            meanReset(b);
        // Must come after meanReset, which clears this flag; the other way round the reset would
        // run again in each cycle while the input is held.
        b->previousReset = 1;
        return;
    }
    b->previousReset = 0;
    bool roundEnded = false;
    if (!inputBool(b->disable)) {
        bool due;
        if (!connected(b->sampleIn)) {
            // Without a wired sample input the block keeps its own time. Subtracting the interval
            // instead of clearing keeps the overshoot, so an interval that is no multiple of the
            // cycle time still holds on average.
            b->time += dt;
            due = b->time >= b->interval;
            if (due)
                b->time -= b->interval;
        } else {
            const bool s = inputBool(b->sampleIn);
            // Only the rising edge takes a sample, however long the input stays true.
            due = s && !b->previousSample;
            b->previousSample = s;
        }
        if (due) {
            const float x = inputFloat(b->x1);
            int i = b->index < MeanRing ? b->index : 0;
            // First round: samples 2 and 4 give 2 and then (1 * 2 + 4) / 2 = 3. Later rounds swap
            // the oldest sample for the new one: with valno 3 and samples 2, 4, 6 the mean is 4,
            // and an 8 in place of the 2 makes it 4 + 6 / 3 = 6.
            if (b->firstRound)
                b->mean = (float(i) * b->mean + x) / float(i + 1);
            else
                b->mean += (x - b->samples[i]) / b->valno;
            b->sum += x;
            b->samples[i] = x;
            ++i;
            // The ring holds 100 samples whatever a raw write put in valno.
            if (float(i) >= b->valno || i >= MeanRing) {
                b->firstRound = 0;
                i = 0;
                b->ready = 1;
                // Recomputed from the round's plain sum, so that the rounding errors of the small
                // steps do not pile up over many rounds.
                b->mean = b->sum / b->valno;
                b->sum = 0.0f;
                // Keeps ready on for about 0.8 s, this cycle included: at 0.1 s, 0.7 remains for
                // the cycles to come.
                b->hold = 0.8f - dt;
                roundEnded = true;
            }
            b->index = std::uint8_t(i);
        }
    }
    // Skipped in the cycle that ended the round; with a cycle time of 0.8 s or more ready would
    // otherwise be cleared before it was seen. It runs on while sampling is disabled.
    if (!roundEnded) {
        if (b->hold <= 0.0f)
            b->ready = 0;
        else
            b->hold -= dt;
    }
}

// ---- descriptors and defaults ----

// Text ids are those of the description catalog.
constexpr BlockValueDescriptor aoctetParameters[] = {{16, EnumParameter, 1, 0, 0, 0, 18},
                                                     {18, EnumParameter, 1, 0, 0, 0, 19}};
// A pin row gives the byte offset in the instance, the class with the data type, and the text id.
// Input handles lie four bytes apart.
constexpr BlockPinDescriptor aoctetInputs[] = {{24, FloatInput, 20}, {28, FloatInput, 21}, {32, FloatInput, 22},
                                               {36, FloatInput, 23}, {40, FloatInput, 24}};
constexpr BlockPinDescriptor aoctetOutputs[] = {{44, FloatOutput, 25}, {48, FloatOutput, 26}, {52, FloatOutput, 27},
                                                {56, FloatOutput, 28}, {60, FloatOutput, 29}};
// In a parameter row the third value picks a list in enumStarts, the fourth a pair in floatPairs
// and the fifth a function in onChange; the last is the text id.
constexpr BlockValueDescriptor abinParameters[] = {{16, EnumParameter, 0, 0, 0, 0, 30}};
constexpr BlockPinDescriptor abinInputs[] = {{20, BoolInput, 31}, {24, BoolInput, 32}, {28, BoolInput, 33},
                                             {32, BoolInput, 34}, {36, BoolInput, 35}, {40, BoolInput, 36},
                                             {44, BoolInput, 37}, {48, BoolInput, 38}, {52, FloatInput, 39}};
constexpr BlockPinDescriptor abinOutputs[] = {{56, BoolOutput, 40}, {57, BoolOutput, 41}, {58, BoolOutput, 42},
                                              {59, BoolOutput, 43}, {60, BoolOutput, 44}, {61, BoolOutput, 45},
                                              {62, BoolOutput, 46}, {63, BoolOutput, 47}, {64, FloatOutput, 48}};
constexpr BlockPinDescriptor truncInputs[] = {{20, FloatInput, 49}};
constexpr BlockPinDescriptor truncOutputs[] = {{24, FloatOutput, 50}};
constexpr BlockValueDescriptor pulsParameters[] = {{16, FloatParameter | OneDecimal, 0, 1, 0, 0, 51},
                                                   {20, FloatParameter | OneDecimal, 0, 1, 0, 0, 52},
                                                   {24, FloatParameter, 0, 3, 0, 0, 53}};
constexpr BlockPinDescriptor pulsInputs[] = {{32, FloatInput, 54}};
constexpr BlockPinDescriptor pulsOutputs[] = {{36, BoolOutput, 55}};
constexpr BlockValueDescriptor counParameters[] = {{16, EnumParameter, 2, 0, 0, 0, 56},
                                                   {20, FloatParameter, 0, 1, 0, 0, 57},
                                                   {24, FloatParameter, 0, 1, 0, 0, 58},
                                                   {28, FloatParameter, 0, 1, 0, 0, 59}};
constexpr BlockPinDescriptor counInputs[] = {{36, BoolInput, 60}, {40, BoolInput, 61}, {44, BoolInput, 62},
                                             {48, BoolInput, 63}, {52, FloatInput, 64}};
constexpr BlockPinDescriptor counOutputs[] = {{56, BoolOutput, 65}, {57, BoolOutput, 66}, {60, FloatOutput, 67}};
constexpr BlockValueDescriptor meanParameters[] = {
    {16, FloatParameter | BlockFlagOnChange, 0, 2, 0, 0, 68},
    {20, EnumParameter | BlockFlagOnChange, 3, 0, 1, 0, 69},
    {24, FloatParameter | OneDecimal | BlockFlagOnChange, 0, 4, 2, 0, 70}};
constexpr BlockPinDescriptor meanInputs[] = {{32, BoolInput, 71}, {36, BoolInput, 72}, {40, BoolInput, 73},
                                             {44, FloatInput, 74}};
constexpr BlockPinDescriptor meanOutputs[] = {{48, BoolOutput, 75}, {52, FloatOutput, 76}};
// initValue, at offset 32, is an ordinary parameter, which is why marking the header as changed is
// enough to keep the count.
constexpr BlockValueDescriptor coun2Parameters[] = {{16, EnumParameter, 2, 0, 0, 0, 77},
                                                    {18, EnumParameter, 4, 0, 0, 0, 78},
                                                    {20, FloatParameter, 0, 1, 0, 0, 79},
                                                    {24, FloatParameter, 0, 1, 0, 0, 80},
                                                    {28, FloatParameter, 0, 1, 0, 0, 81},
                                                    {32, FloatParameter, 0, 1, 0, 0, 82}};
constexpr BlockPinDescriptor coun2Inputs[] = {{40, BoolInput, 83}, {44, BoolInput, 84}, {48, BoolInput, 85},
                                              {52, BoolInput, 86}, {56, FloatInput, 87}};
constexpr BlockPinDescriptor coun2Outputs[] = {{60, BoolOutput, 88}, {61, BoolOutput, 89}, {64, FloatOutput, 90}};

constexpr std::int16_t aoctetDefaults[2] = {0, 0};
constexpr std::int16_t abinDefaults[1] = {0};
constexpr float pulsDefaults[3] = {0.0f, 1.0f, 0.0f};
// The defaults span each parameter block to its end; the declared image
// sizes (COUN 14, MEAN 10) are the saved span.
constexpr struct {
    std::int16_t mode;
    std::uint8_t gap[2];
    float y0, min, max;
} counDefaults = {0, {0, 0}, 0.0f, 0.0f, 9999.0f};
constexpr struct {
    float valno;
    std::int16_t unit;
    std::uint8_t gap[2];
    float sample;
} meanDefaults = {100.0f, 0, {0, 0}, 1.0f};
constexpr struct {
    std::int16_t mode, store;
    float y0, min, max, initValue;
} coun2Defaults = {0, 0, 0.0f, 0.0f, 9999.0f, 0.0f};
// Guards against padding that would shift the defaults: 2 + 2 + 12, 4 + 2 + 2 + 4 and 2 + 2 + 16
// bytes.
static_assert(sizeof(counDefaults) == 16 && sizeof(meanDefaults) == 12 && sizeof(coun2Defaults) == 20);

// After the defaults come the type number, the number of parameters and, after a 0, the numbers of
// inputs and outputs; the last value is the size of the saved image. The counts must follow the
// arrays above: COUN2 has 6 parameters, 5 inputs and 3 outputs.
const BlockTypeEntry types[] = {
    {noInit, aoctetCycle, noRequest, aoctetParameters, nullptr, aoctetInputs, aoctetOutputs, aoctetDefaults, 2, 2, 0,
     5, 5, 68, 4},
    {noInit, abinCycle, noRequest, abinParameters, nullptr, abinInputs, abinOutputs, abinDefaults, 71, 1, 0, 9, 9, 72,
     2},
    {noInit, truncCycle, noRequest, nullptr, nullptr, truncInputs, truncOutputs, nullptr, 72, 0, 0, 1, 1, 32, 0},
    {pulsInit, pulsCycle, noRequest, pulsParameters, nullptr, pulsInputs, pulsOutputs, pulsDefaults, 73, 3, 0, 1, 1,
     44, 12},
    {counInit, counCycle, noRequest, counParameters, nullptr, counInputs, counOutputs, &counDefaults, 74, 4, 0, 5, 3,
     68, 14},
    {meanInit, meanCycle, noRequest, meanParameters, nullptr, meanInputs, meanOutputs, &meanDefaults, 75, 3, 0, 4, 2,
     476, 10},
    {coun2Init, coun2Cycle, noRequest, coun2Parameters, nullptr, coun2Inputs, coun2Outputs, &coun2Defaults, 76, 6, 0,
     5, 3, 80, 20},
};

// Lowest and highest permitted value. The descriptors refer to these by position, so new pairs
// belong at the end.
const BlockFloatPair floatPairs[] = {
    {0.0f, 0.0f}, {-30000.0f, 999999.0f}, {1.0f, 100.0f}, {0.0f, 18000.0f}, {0.1f, 999999.0f}};
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
// The order matters: valno, unit and sample name positions 0, 1 and 2 in their descriptors.
const BlockOnChangeFunction onChange[] = {meanValnoChanged, meanUnitChanged, meanSampleChanged};
const BlockLimitTable limits = {nullptr, onChange, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// 0 ABIN select, 1 AOCTET data types, 2 counter mode, 3 MEAN unit, 4 no/yes.
const std::uint16_t enumStarts[] = {0, 3, 10, 12, 15, 17};
// Pairs of value and text id. A list runs from its entry in enumStarts up to the next one, so the
// MEAN unit, list 3, is items 12 to 14; the closing 17 ends the last list.
const BlockEnumItem enumItems[] = {{0, 1},  {1, 2},  {2, 3},                                         // ABIN
                                   {0, 4},  {1, 5},  {2, 6},  {3, 7}, {4, 8}, {5, 9}, {6, 10},       // AOCTET
                                   {0, 11}, {1, 12},                                                 // mode
                                   {0, 13}, {1, 14}, {2, 15},                                        // unit
                                   {0, 16}, {1, 17}};                                                // no/yes
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
