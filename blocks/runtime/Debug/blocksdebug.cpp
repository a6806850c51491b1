// PROBEA (951), PROBED (952), FORCEA (953) and FORCE8 (954): let the tool
// watch a value or override what a block passes on. The tool describes these
// types itself, so the text ids just number each type's values in order.

#include "blocksdebug.h"

namespace {

// The last term puts one decimal into the flag word, so the tool shows a float variable with a
// single decimal place.
constexpr std::uint16_t FloatVariable = BlockClassVariable | BlockTypeFloat | 1 << BlockFlagDecimalsShift;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t ByteInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ByteOutput = BlockClassOutput | BlockTypeByte;

// The probes need no setup: until their first cycle the value stays what the instance memory
// holds.
void noInit(void *) {}
void noRequest(void *, BlockRequest *) {}

void probeACycle(void *p)
{
    ProbeAInstance *b = static_cast<ProbeAInstance *>(p);
    b->value = inputFloat(b->x);
}

void probeDCycle(void *p)
{
    ProbeDInstance *b = static_cast<ProbeDInstance *>(p);
    // The handle indexes the arena directly. Going through an unsigned byte keeps 200 at 200 in
    // the 16-bit value; read as signed it would become -56.
    b->value = std::uint8_t(blockArena[b->x]);
}

// Only the switch is cleared, so a force left in the memory image does not survive a start. The
// value needs no reset, as the next unforced cycle overwrites it.
void forceAInit(void *p) { static_cast<ForceAInstance *>(p)->force = 0; }

void forceACycle(void *p)
{
    ForceAInstance *b = static_cast<ForceAInstance *>(p);
    // One field serves both directions: unforced it shows the input, forced it supplies the
    // output. Setting force alone therefore freezes the last input until the tool writes another
    // value.
    if (b->force) {
        b->y = b->value;
        return;
    }
    b->value = inputFloat(b->x);
    b->y = b->value;
}

void force8Init(void *p) { static_cast<Force8Instance *>(p)->force = 0; }

void force8Cycle(void *p)
{
    Force8Instance *b = static_cast<Force8Instance *>(p);
    unsigned pattern = 0;
    if (b->force) {
        // The variable has 16 bits but there are eight outputs, so 0x1f0 drives them with 0xf0.
        // The variable itself is left as the tool wrote it.
        pattern = std::uint16_t(b->pattern) & 0xffu;
    } else {
        // Input i becomes bit i: d0 and d7 on give 1 + 128 = 129.
        for (int i = 0; i < 8; ++i)
            if (inputBool(b->d[i]))
                pattern |= 1u << i;
        // Storing the result shows the inputs to the tool and makes a later force start from the
        // last pattern.
        b->pattern = std::int16_t(pattern);
    }
    // The shift binds tighter than the mask, so each output byte is exactly 0 or 1.
    for (int i = 0; i < 8; ++i)
        b->q[i] = std::uint8_t(pattern >> i & 1u);
}

// Short pairs: 1 (0, 255), 2 (0, 1). Float pairs: 1 (-30000, 999999).
constexpr BlockValueDescriptor probeAVariables[] = {{20, FloatVariable, 0, 1, 0, 0, 1}};
constexpr BlockPinDescriptor probeAInputs[] = {{24, FloatInput, 2}};

constexpr BlockValueDescriptor probeDVariables[] = {{18, ShortVariable, 0, 1, 0, 0, 1}};
constexpr BlockPinDescriptor probeDInputs[] = {{20, ByteInput, 2}};

// Force is offered as 0 to 1 through short pair 2, although the cycle takes any non-zero value as
// on.
constexpr BlockValueDescriptor forceAVariables[] = {{20, ShortVariable, 0, 2, 0, 0, 1},
                                                    {24, FloatVariable, 0, 1, 0, 0, 2}};
constexpr BlockPinDescriptor forceAInputs[] = {{28, FloatInput, 3}};
constexpr BlockPinDescriptor forceAOutputs[] = {{32, FloatOutput, 4}};

constexpr BlockValueDescriptor force8Variables[] = {{18, ShortVariable, 0, 2, 0, 0, 1},
                                                    {20, ShortVariable, 0, 1, 0, 0, 2}};
constexpr BlockPinDescriptor force8Inputs[] = {
    {24, ByteInput, 3}, {28, ByteInput, 4}, {32, ByteInput, 5}, {36, ByteInput, 6},
    {40, ByteInput, 7}, {44, ByteInput, 8}, {48, ByteInput, 9}, {52, ByteInput, 10}};
constexpr BlockPinDescriptor force8Outputs[] = {
    {56, ByteOutput, 11}, {57, ByteOutput, 12}, {58, ByteOutput, 13}, {59, ByteOutput, 14},
    {60, ByteOutput, 15}, {61, ByteOutput, 16}, {62, ByteOutput, 17}, {63, ByteOutput, 18}};

// The counts after the type id are parameters, variables, inputs and outputs, and must match the
// arrays named in the same row.
const BlockTypeEntry types[] = {
    {noInit, probeACycle, noRequest, nullptr, probeAVariables, probeAInputs, nullptr, nullptr, 951, 0, 1, 1, 0,
     sizeof(ProbeAInstance), 0},
    {noInit, probeDCycle, noRequest, nullptr, probeDVariables, probeDInputs, nullptr, nullptr, 952, 0, 1, 1, 0,
     sizeof(ProbeDInstance), 0},
    {forceAInit, forceACycle, noRequest, nullptr, forceAVariables, forceAInputs, forceAOutputs, nullptr, 953, 0, 2,
     1, 1, sizeof(ForceAInstance), 0},
    {force8Init, force8Cycle, noRequest, nullptr, force8Variables, force8Inputs, force8Outputs, nullptr, 954, 0, 2,
     8, 8, sizeof(Force8Instance), 0},
};

// Entry 0 is a filler, so the indices in the descriptors start at 1.
const BlockShortPair shortPairs[] = {{0, 0}, {0, 255}, {0, 1}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 999999.0f}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// No enumerations.
const std::uint16_t enumStarts[] = {0};
// C++ has no empty arrays, hence one filler item. The single start of 0 is the end mark of an
// empty list.
const BlockEnumItem enumItems[] = {{0, 0}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// These stand outside the unnamed namespace, whose names have internal linkage and could not be
// exported.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
