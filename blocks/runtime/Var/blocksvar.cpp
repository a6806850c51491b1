// STRUCT 10000, block pins 901-904, COMMENT 991, variables 905-908 (no
// runtime behaviour), and the HMI blocks AINPH 909, DINPH 910, AOUTH 911,
// DOUTH 912, AOUT2H 913 and DOUT2H 914.

#include "blocksvar.h"
#include "blockconvert.h"

#include <cmath>

namespace {

// Links program values with a display. The input blocks copy their pin into a variable. The output
// blocks arbitrate between a connected pin and a value set from the display: a change from the
// display starts a hold during which the pin is ignored, then the pin takes over again. With store
// set, each accepted change is also kept, in a non-volatile record or through the header's changed
// flag, as the Nv template argument and the available memory decide. The remaining types have
// descriptors but no behaviour.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t StringParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t FloatVariable = BlockClassVariable | BlockTypeFloat;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t ThreeDecimals = 3 << BlockFlagDecimalsShift;

// 4 bytes of CRC, 2 of instance number, 2 of type id and up to 4 of value.
constexpr int NvRecordSize = 12;
constexpr std::int16_t Yes = 1;

void noFunction(void *) {}
void noRequest(void *, BlockRequest *) {}

// The display's value wins over the input for one second of cycles.
std::int32_t holdTime()
{
    // The result counts cycles, not time: a cycleTime of 10 gives 100 cycles.
    return blockFloatToInt<std::int32_t>(1000.0f / float(blockSystemArea->cycleTime));
}

bool nvOn() { return blockSystemArea->nvAvailable == 1; }

// The 12-byte record: CRC (the service fills it), instance number, type id, value.
void nvStore(const BlockInstanceHeader &h, std::int32_t offset, const void *value, int size)
{
    const BlockServices &s = services(blockSystemArea);
    // A negative offset means that no record was allocated; the value is then not written.
    if (offset < 0 || !s.nvWrite)
        return;
    // Clearing the record leaves the CRC field and the unused tail at 0: a 2-byte value fills
    // bytes 8 and 9 only.
    unsigned char record[NvRecordSize] = {};
    const std::uint16_t number = h.number;
    const std::uint16_t type = std::uint16_t(h.typeId);
    std::memcpy(record + 4, &number, 2);
    std::memcpy(record + 6, &type, 2);
    // The size must not exceed 4, or the copy would run past the record.
    std::memcpy(record + 8, value, std::size_t(size));
    s.nvWrite(NvRecordSize, offset, record);
}

// Allocates the record and, when one of this instance's own reads back,
// copies its value; otherwise the value stays as it is.
std::int32_t nvRestore(const BlockInstanceHeader &h, void *value, int size)
{
    const BlockServices &s = services(blockSystemArea);
    int offset = -1;
    // The -1 returned here is what nvStore later recognises as having no record.
    if (!s.nvAlloc || s.nvAlloc(NvRecordSize, &offset) != 0)
        return -1;
    unsigned char record[NvRecordSize];
    // A failed read still returns the offset below, so a later store can fill the record.
    if (s.nvRead && s.nvRead(NvRecordSize, offset, record) == 0) {
        std::uint16_t number, type;
        std::memcpy(&number, record + 4, 2);
        std::memcpy(&type, record + 6, 2);
        // Number and type must both match; otherwise a record left by another block would be
        // loaded as this one's value.
        if (number == h.number && type == h.typeId)
            std::memcpy(value, record + 8, std::size_t(size));
    }
    return offset;
}

// ---- analog HMI outputs ----

template <bool Nv>
void aouthKeep(AouthInstance *b)
{
    // Writes initValue, so callers must update that field first. An Nv block falls back to the
    // parameter route while the memory is not available.
    if (Nv && nvOn())
        nvStore(b->header, b->nvOffset, &b->initValue, 4);
    else
        b->header.changed = 1; // the runtime saves the parameters
}

// Start value: the initValue parameter, replaced by the stored record if one of this instance is
// found. The value, the output and the hold all follow from it, so the restore has to come first.
template <bool Nv>
void aouthInit(void *p)
{
    AouthInstance *b = static_cast<AouthInstance *>(p);
    if (Nv) {
        // Set before the memory is tested, so that a block started without it has no offset that
        // nvStore would accept.
        b->nvOffset = -1;
        if (nvOn())
            b->nvOffset = nvRestore(b->header, &b->initValue, 4);
    }
    b->value = b->initValue;
    b->y = b->initValue;
    // The hold also runs after a start, so a connected input cannot replace the initial value
    // during the first second.
    b->hold = holdTime();
}

// Picks the output for one cycle: the held value while the hold runs, otherwise the input if it is
// connected and differs from the value.
template <bool Nv>
void aouthCycle(void *p)
{
    AouthInstance *b = static_cast<AouthInstance *>(p);
    if (b->hold > 0) {
        --b->hold;
        b->y = b->value;
        return;
    }
    const float x = inputFloat(b->x);
    // Differences up to 0.00001 count as no change, so the output keeps the old value and nothing
    // is stored: 5.000005 after 5.0 leaves 5.0 in place.
    if (!connected(b->x) || std::fabs(x - b->value) <= 0.00001f) {
        b->y = b->value;
        return;
    }
    b->value = x;
    // Reached only on a real change, which keeps a steady input from causing a store in every
    // cycle.
    if (b->store == Yes) {
        b->initValue = x;
        aouthKeep<Nv>(b);
    }
    b->y = x;
}

// Runs when the variable has been written: value is already the new one and old points to the
// previous one. The output is left to the next cycle, which copies value while the hold runs.
template <bool Nv>
void aouthValueChanged(void *p, const void *old)
{
    AouthInstance *b = static_cast<AouthInstance *>(p);
    float previous;
    // The old value arrives as untyped bytes and is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&previous, old, 4);
    // Writing the same value again neither stores it nor restarts the hold.
    if (b->value == previous)
        return;
    if (b->store == Yes) {
        b->initValue = b->value;
        aouthKeep<Nv>(b);
    }
    // Every further change starts the full hold again, so the input stays locked out while an
    // operator keeps adjusting.
    b->hold = holdTime();
}

// ---- digital HMI outputs ----

template <bool Nv>
void douthKeep(DouthInstance *b)
{
    // Two bytes here, because the digital initValue is a 16-bit integer.
    if (Nv && nvOn())
        nvStore(b->header, b->nvOffset, &b->initValue, 2);
    else
        b->header.changed = 1;
}

// Same order as the analog init: restore first, then derive the value and the output from
// initValue.
template <bool Nv>
void douthInit(void *p)
{
    DouthInstance *b = static_cast<DouthInstance *>(p);
    if (Nv) {
        b->nvOffset = -1;
        if (nvOn())
            b->nvOffset = nvRestore(b->header, &b->initValue, 2);
    }
    b->value = b->initValue;
    b->y = b->initValue != 0;
    b->hold = holdTime();
}

// Unlike the analog cycle, this one has a single path: r is the value to use, and both the hold
// and an unconnected input leave it at the current value.
template <bool Nv>
void douthCycle(void *p)
{
    DouthInstance *b = static_cast<DouthInstance *>(p);
    std::int16_t r = b->value;
    if (b->hold > 0)
        --b->hold;
    else if (connected(b->x))
        r = std::int8_t(blockArena[b->x]);
    // The raw numbers are compared, not their truth values, so an input going from 1 to 2 counts
    // as a change and is stored.
    if (r != b->value) {
        b->value = r;
        if (b->store == Yes) {
            b->initValue = r;
            douthKeep<Nv>(b);
        }
    }
    // Inversion touches only the output; value and initValue stay as received. With inv 1, a value
    // of 0 gives an output of 1.
    b->y = b->inv == 1 ? r == 0 : r != 0;
}

// Same rules as the analog handler, with a 16-bit previous value: an unchanged write is ignored, a
// real one is stored if wanted and starts the hold.
template <bool Nv>
void douthValueChanged(void *p, const void *old)
{
    DouthInstance *b = static_cast<DouthInstance *>(p);
    std::int16_t previous;
    std::memcpy(&previous, old, 2);
    if (b->value == previous)
        return;
    if (b->store == Yes) {
        b->initValue = b->value;
        douthKeep<Nv>(b);
    }
    b->hold = holdTime();
}

// ---- HMI inputs ----

void ainphCycle(void *p)
{
    AinphInstance *b = static_cast<AinphInstance *>(p);
    b->value = inputFloat(b->x);
}

void dinphCycle(void *p)
{
    DinphInstance *b = static_cast<DinphInstance *>(p);
    const bool x = inputBool(b->x);
    // Here the inversion goes into the variable itself, so the display sees the inverted state; no
    // output pin exists.
    b->value = b->inv == 1 ? !x : x;
}

// ---- descriptors and defaults (text ids are the catalog's) ----

constexpr BlockPinDescriptor ainpbOutputs[] = {{20, FloatOutput, 7}};
constexpr BlockPinDescriptor dinpbOutputs[] = {{19, BoolOutput, 8}};
constexpr BlockPinDescriptor aoutbInputs[] = {{20, FloatInput, 9}};
constexpr BlockPinDescriptor doutbInputs[] = {{20, BoolInput, 10}};
constexpr BlockPinDescriptor aoutcInputs[] = {{20, FloatInput, 11}};
constexpr BlockPinDescriptor doutcInputs[] = {{20, BoolInput, 12}};
constexpr BlockPinDescriptor ainpcOutputs[] = {{20, FloatOutput, 13}};
constexpr BlockPinDescriptor dinpcOutputs[] = {{19, BoolOutput, 14}};

constexpr BlockValueDescriptor ainphVariables[] = {{20, FloatVariable, 0, 1, 0, 0, 15}};
constexpr BlockPinDescriptor ainphInputs[] = {{24, FloatInput, 16}};

// The third field picks the enumeration: 0 off/on, 1 relay mode, 2 yes/no, in the order of
// enumStarts.
constexpr BlockValueDescriptor dinphParameters[] = {{16, EnumParameter, 1, 0, 0, 0, 17}};
constexpr BlockValueDescriptor dinphVariables[] = {{18, ShortVariable, 0, 1, 0, 0, 18}};
constexpr BlockPinDescriptor dinphInputs[] = {{20, BoolInput, 19}};

constexpr BlockValueDescriptor aouthParameters[] = {
    {16, FloatParameter | BlockFlagOffAllowed | ThreeDecimals, 0, 1, 0, 0, 20}, {20, EnumParameter, 2, 0, 0, 0, 21}};
constexpr BlockValueDescriptor aouthVariables[] = {
    {24, FloatVariable | BlockFlagOffAllowed | BlockFlagOnChange, 0, 1, 0, 0, 22}};
constexpr BlockPinDescriptor aouthInputs[] = {{28, FloatInput, 23}};
constexpr BlockPinDescriptor aouthOutputs[] = {{32, FloatOutput, 24}};

constexpr BlockValueDescriptor douthParameters[] = {
    {16, EnumParameter, 0, 0, 0, 0, 25}, {18, EnumParameter, 1, 0, 0, 0, 26}, {20, EnumParameter, 2, 0, 0, 0, 27}};
// The fourth field picks the limit pair, here {0, 1}, and the fifth the on-change function, here
// entry 1 of onChange.
constexpr BlockValueDescriptor douthVariables[] = {{22, ShortVariable | BlockFlagOnChange, 0, 1, 1, 0, 28}};
constexpr BlockPinDescriptor douthInputs[] = {{24, BoolInput, 29}};
constexpr BlockPinDescriptor douthOutputs[] = {{28, BoolOutput, 30}};

constexpr BlockValueDescriptor aout2hParameters[] = {{16, FloatParameter | ThreeDecimals, 0, 1, 0, 0, 31},
                                                     {20, EnumParameter, 2, 0, 0, 0, 32}};
constexpr BlockValueDescriptor aout2hVariables[] = {{24, FloatVariable | BlockFlagOnChange, 0, 1, 2, 0, 33}};
constexpr BlockPinDescriptor aout2hInputs[] = {{28, FloatInput, 34}};
constexpr BlockPinDescriptor aout2hOutputs[] = {{32, FloatOutput, 35}};

// The same offsets as in the 912 descriptors, because both types run the same templates on
// DouthInstance; the text ids differ.
constexpr BlockValueDescriptor dout2hParameters[] = {
    {16, EnumParameter, 0, 0, 0, 0, 36}, {18, EnumParameter, 1, 0, 0, 0, 37}, {20, EnumParameter, 2, 0, 0, 0, 38}};
constexpr BlockValueDescriptor dout2hVariables[] = {{22, ShortVariable | BlockFlagOnChange, 0, 1, 3, 0, 39}};
constexpr BlockPinDescriptor dout2hInputs[] = {{24, BoolInput, 40}};
constexpr BlockPinDescriptor dout2hOutputs[] = {{28, BoolOutput, 41}};

constexpr BlockValueDescriptor commentParameters[] = {
    {16, FloatParameter, 0, 2, 0, 0, 42}, {20, FloatParameter, 0, 2, 0, 0, 43}, {24, StringParameter, 0, 0, 0, 0, 44}};

constexpr std::int16_t dinphDefaults[1] = {0};
// The float/enum types' defaults span their parameter block to its end;
// the declared image sizes are the saved span.
constexpr struct {
    float value;
    std::int16_t store;
    std::uint8_t gap[2];
} aouthDefaults = {0.0f, 0, {0, 0}};
// Three 16-bit values for offsets 16, 18 and 20, which make up the 6 bytes of image size in the
// type entries.
constexpr std::int16_t douthDefaults[3] = {0, 0, 0};
constexpr struct {
    float width, height;
    char text[BlockStringSize];
} commentDefaults = {240.0f, 120.0f, {}};
// COMMENT declares an image of 72 bytes: two floats and 64 bytes of text. The analog defaults take
// 8 bytes with their gap, of which 6 are declared as saved.
static_assert(sizeof(aouthDefaults) == 8 && sizeof(commentDefaults) == 72);

// After the type id come the counts of parameters, variables, inputs and outputs, then instance
// size and image size. The counts are written by hand and must match the descriptor arrays, which
// are passed as bare pointers. Types 911 and 912 use the non-volatile variants, 913 and 914 the
// others.
const BlockTypeEntry types[] = {
    {noFunction, noFunction, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 10000, 0, 0, 0, 0, 24, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, nullptr, ainpbOutputs, nullptr, 901, 0, 0, 0, 1, 28, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, nullptr, dinpbOutputs, nullptr, 902, 0, 0, 0, 1, 24, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, aoutbInputs, nullptr, nullptr, 903, 0, 0, 1, 0, 28, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, doutbInputs, nullptr, nullptr, 904, 0, 0, 1, 0, 28, 0},
    {noFunction, noFunction, noRequest, commentParameters, nullptr, nullptr, nullptr, &commentDefaults, 991, 3, 0, 0,
     0, 92, 72},
    {noFunction, noFunction, noRequest, nullptr, nullptr, aoutcInputs, nullptr, nullptr, 905, 0, 0, 1, 0, 28, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, doutcInputs, nullptr, nullptr, 906, 0, 0, 1, 0, 28, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, nullptr, ainpcOutputs, nullptr, 907, 0, 0, 0, 1, 28, 0},
    {noFunction, noFunction, noRequest, nullptr, nullptr, nullptr, dinpcOutputs, nullptr, 908, 0, 0, 0, 1, 24, 0},
    {noFunction, ainphCycle, noRequest, nullptr, ainphVariables, ainphInputs, nullptr, nullptr, 909, 0, 1, 1, 0, 32,
     0},
    {noFunction, dinphCycle, noRequest, dinphParameters, dinphVariables, dinphInputs, nullptr, dinphDefaults, 910, 1,
     1, 1, 0, 28, 2},
    {aouthInit<true>, aouthCycle<true>, noRequest, aouthParameters, aouthVariables, aouthInputs, aouthOutputs,
     &aouthDefaults, 911, 2, 1, 1, 1, 44, 6},
    {douthInit<true>, douthCycle<true>, noRequest, douthParameters, douthVariables, douthInputs, douthOutputs,
     douthDefaults, 912, 3, 1, 1, 1, 40, 6},
    {aouthInit<false>, aouthCycle<false>, noRequest, aout2hParameters, aout2hVariables, aout2hInputs, aout2hOutputs,
     &aouthDefaults, 913, 2, 1, 1, 1, Aout2hSize, 6},
    {douthInit<false>, douthCycle<false>, noRequest, dout2hParameters, dout2hVariables, dout2hInputs, dout2hOutputs,
     douthDefaults, 914, 3, 1, 1, 1, Dout2hSize, 6},
};

// Descriptors refer to these pairs by position: 1 bounds the analog output values, 2 the two float
// parameters of COMMENT. Inserting a pair in the middle would shift the limits of existing blocks.
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 999999.0f}, {10.0f, 999999.0f}};
const BlockShortPair shortPairs[] = {{0, 0}, {0, 1}};
const BlockLongPair longPairs[] = {{0, 0}};
// The order has to match the fifth field of the variable descriptors: 911 uses 0, 912 uses 1, 913
// uses 2 and 914 uses 3.
const BlockOnChangeFunction onChange[] = {aouthValueChanged<true>, douthValueChanged<true>, aouthValueChanged<false>,
                                          douthValueChanged<false>};
const BlockLimitTable limits = {nullptr, onChange, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// 0 EnumOffOn, 1 ModeRelais, 2 YesNo.
const std::uint16_t enumStarts[] = {0, 2, 4, 6};
// Each item is a value and its text id. Enumeration n runs from enumStarts[n] up to, but not
// including, enumStarts[n + 1]; number 2 therefore holds items 4 and 5.
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 5}, {1, 6}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
