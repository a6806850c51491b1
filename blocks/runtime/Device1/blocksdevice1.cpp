// The older device I/O blocks: front LEDs and keys, the clock, the base
// card's relays and the plug-in cards' channels. LED and keys register with
// the hardware binding, the card blocks with the fieldbus client; this
// generation exchanges values only, without status items, so the card
// blocks' valid outputs stay 0. Nothing here reaches the hardware layer.

#include "blocksdevice1.h"
#include "deviceblocks.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ctime>

using namespace device1;
using namespace deviceblocks;

namespace {

// Each type word below ORs a class with a value type, so a pin or parameter's kind and storage
// format travel in one 16-bit field of its descriptor.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
// Moves a decimal count into its own bits of the type word, to be ORed in: FloatParameter | dec(3)
// marks a float with three decimals. The cast back to 16 bits drops whatever does not fit, so n
// has to stay small.
constexpr std::uint16_t dec(int n) { return std::uint16_t(n << BlockFlagDecimalsShift); }

// Fills a callback slot of a type entry that has nothing to do there. In the table below, the
// clock is the one type that puts a real function, clockCycle, in the second slot.
void noFunction(void *) {}

// Card A blocks have an odd tens digit (9111, 9131, 9151 ...), card B an even one.
bool cardB(std::uint32_t type) { return (type / 10) % 2 == 0; }
// Works for the one-channel blocks: 9121 / 10 is 912, even, so SLOT B; 9131 gives 913, odd, so
// SLOT A. The digital blocks must not use it, because 9108 and 9109 both give 910 and would both
// come out as SLOT B.
const char *slotName(std::uint32_t type) { return cardB(type) ? "SLOT B" : "SLOT A"; }

// The description of a one-channel card block: header, then one named channel.
void describeChannel(BlockRequest *r, std::uint32_t type, int second, int code, const char *format)
{
    // The type id alone selects the module data, so two blocks of the same type describe the same
    // object class and channel.
    const CardModule &m = cardModule(type);
    msgPutHeader2(r, m.objectClass, 1, second, 0, slotName(type));
    char name[16];
    // The format must consume exactly one int, as "INPUT %d" does. The buffer holds 15 characters
    // and the terminator; snprintf cuts a longer name instead of overrunning it.
    std::snprintf(name, sizeof name, format, int(m.channel));
    msgPutNamedItem(r, code, name);
}

// ---- KEY ----

void keyRequest(void *p, BlockRequest *r)
{
    // The cast is unchecked. It holds because the types table pairs this handler with sizeof(Key)
    // and the Key pin tables; the other request handlers depend on their entries in the same way.
    Key *b = static_cast<Key *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceHardware); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 32291, 0, 0, 0, "");
        // The items go out in ascending order, KEY 1 first, although the status values arrive in
        // descending order.
        for (const char *name : {"KEY 1", "KEY 2", "KEY 3", "KEY 4"})
            msgPutNamedItem(r, DigitalOutputCode, name);
        break;
    case BlockRequestStatus:
        // An unconnected enable counts as enabled. The connected test must come first, since it
        // keeps an unconnected handle from being used as an index into blockArena. Once connected,
        // exactly 1 enables; 0 or 2 disables.
        if (connected(b->enable) && blockArena[b->enable] != 1) {
            // While disabled, all keys read as released. Without the clearing, a key held down at
            // the moment of disabling would stay at 1. The message values are left unread.
            std::memset(b->z, 0, sizeof b->z);
            break;
        }
        // The binding sends the keys from the fourth down.
        for (int i = 3; i >= 0; --i)
            b->z[i] = std::uint8_t(msgGetShort(r->data, r->length) & 0xff);
        break;
    default: break;
    }
}

// Request handler of the clock, which exchanges no messages: its six outputs have clockCycle as
// their only source in the type entry.
void noRequest(void *, BlockRequest *) {}

// ---- DINPOUT_A / _B ----

void digitalRequest(void *p, BlockRequest *r)
{
    // Serves types 9108 and 9109, which share one structure and differ only in slot, object class
    // and text ids.
    DigitalInOut *b = static_cast<DigitalInOut *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: {
        // Compares the full id because the tens digit is the same for both digital types, so cardB
        // cannot tell them apart.
        const bool groupB = b->header.typeId == 9109;
        msgPutHeader2(r, groupB ? 32274 : 32273, 1, 1, 0, groupB ? "SLOT B" : "SLOT A");
        // The names count from 1 and the array from 0: mode[0] belongs to DIGITAL 1.
        for (int i = 0; i < 6; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "DIGITAL %d", i + 1);
            // The direction is fixed per channel at describe time. Mode 1 selects the point code
            // and anything else the input code, so with the all-zero defaults the six channels are
            // described as inputs.
            msgPutNamedItem(r, b->mode[i] == 1 ? DigitalPointCode : DigitalInputCode, name);
        }
        break;
    }
    case BlockRequestStatus:
        // Values are read in ascending order, the reverse of the KEY block, and for every channel
        // whatever its mode. Skipping a channel by mode would shift the values of those after it.
        for (std::uint8_t &z : b->z)
            z = std::uint8_t(msgGetShort(r->data, r->length) & 0xff);
        break;
    case BlockRequestData:
        // Every channel contributes a value, those described as inputs too, so a value's position
        // in the message identifies its channel.
        for (BlockHandle d : b->d)
            put(r, byteAt(d));
        break;
    default: break;
    }
}

// ---- analog inputs, analog outputs, counters ----

void putScaling(BlockRequest *r, float fvMin, float fvMax, float pvMin, float pvMax)
{
    // The four floats carry no labels, so their order is the format: with the input defaults 0,
    // 20, 0 and 20000 are sent. Swapping two of them would change the scaling without any error.
    for (float v : {fvMin, fvMax, pvMin, pvMax})
        msgPutFloat(r->data, r->length, v);
}

// The limits go out with the configure request, and y1 stores the received float as it is. No
// scaling is done here, so changing the limits has no effect on a y1 already stored.
void universalRequest(void *p, BlockRequest *r)
{
    UniversalInput *b = static_cast<UniversalInput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogInputCode, "INPUT %d"); break;
    case BlockRequestConfigure: putScaling(r, b->fvMin, b->fvMax, b->pvMin, b->pvMax); break;
    case BlockRequestStatus: b->y1 = msgGetFloat(r->data, r->length); break;
    default: break;
    }
}

// Handles the same requests as universalRequest but needs its own cast: StandardInput has fewer
// parameters, so y1 and the limits lie at other offsets.
void standardRequest(void *p, BlockRequest *r)
{
    StandardInput *b = static_cast<StandardInput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogInputCode, "INPUT %d"); break;
    case BlockRequestConfigure: putScaling(r, b->fvMin, b->fvMax, b->pvMin, b->pvMax); break;
    case BlockRequestStatus: b->y1 = msgGetFloat(r->data, r->length); break;
    default: break;
    }
}

// The one handler here that only sends: the block is const, and a status request falls through to
// default and changes nothing.
void analogOutputRequest(void *p, BlockRequest *r)
{
    const AnalogOutput *b = static_cast<AnalogOutput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogOutputCode, "OUTPUT %d"); break;
    // x1 is a handle, not a value, so the input is looked up afresh at each data request.
    case BlockRequestData: msgPutFloat(r->data, r->length, inputFloat(b->x1)); break;
    default: break;
    }
}

// Differs from the analog inputs in passing 2 instead of 1 as the second header figure, and in
// sending no configuration. The count arrives as a float.
void counterRequest(void *p, BlockRequest *r)
{
    Counter *b = static_cast<Counter *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 2, AnalogInputCode, "COUNTER %d"); break;
    case BlockRequestStatus: b->y1 = msgGetFloat(r->data, r->length); break;
    default: break;
    }
}

// ---- descriptors and defaults (text ids are the catalog's) ----

enum FloatPair { FpNone, FpFilter, FpWide, FpField, FpProcess, FpReset, FpTime };
// Values are indexes into shortPairs, as FloatPair's are into floatPairs. Inserting a name means
// inserting a pair at the same position.
enum ShortPair { SpNone, SpStatus };
// Values are indexes into enumStarts, so the order here must match the groups in enumItems.
// EnAinType is 7, and enumStarts[7] is 15, the first of its three items.
enum Enumeration { EnCorrection, EnChannel, EnDirection, EnFalseTrue, EnUnit, EnAoutType, EnCounterType, EnAinType,
                   EnModeRelais, EnSlot, EnColdJunction };

// A pin descriptor holds byte offset, type word and text id. Offsets start at 16, behind the block
// header. Inputs lie four bytes apart, even for byte values, because the block stores a handle
// there.
constexpr BlockPinDescriptor ledInputs[] = {{16, BoolInput, 26}, {20, BoolInput, 27}};
constexpr BlockPinDescriptor keyInputs[] = {{16, BoolInput, 28}};
// Outputs are stored in the block itself, so byte outputs lie one byte apart: offsets 20 to 23 are
// z[0] to z[3], which keyRequest fills.
constexpr BlockPinDescriptor keyOutputs[] = {{20, BoolOutput, 29}, {21, BoolOutput, 30}, {22, BoolOutput, 31}, {23, BoolOutput, 32}};
constexpr BlockPinDescriptor clockOutputs[] = {{16, FloatOutput, 33}, {20, FloatOutput, 34}, {24, FloatOutput, 35},
                                               {28, FloatOutput, 36}, {32, FloatOutput, 37}, {36, FloatOutput, 38}};
// In a value descriptor the third field picks the enumeration and the fourth the limit pair; enum
// parameters leave the pair at 0. Each takes two bytes, so four of them fill offsets 16 to 23, the
// 8 parameter bytes given in the 9104 entry.
constexpr BlockValueDescriptor relaisParameters[] = {{16, EnumParameter, EnModeRelais, 0, 0, 0, 39},
                                                     {18, EnumParameter, EnModeRelais, 0, 0, 0, 40},
                                                     {20, EnumParameter, EnModeRelais, 0, 0, 0, 41},
                                                     {22, EnumParameter, EnModeRelais, 0, 0, 0, 42}};
constexpr BlockPinDescriptor relaisInputs[] = {{24, BoolInput, 43}, {28, BoolInput, 44}, {32, BoolInput, 45}, {36, BoolInput, 46}};
// One 16-bit value per parameter, in descriptor order; zero selects the ModeRelais item with code
// 0.
constexpr std::int16_t relaisDefaults[4] = {};

// Offsets mirror DigitalInOut: six 2-byte modes from 16, six handles from 28, six output bytes
// from 52. They are written by hand, so a change to the structure must be repeated here.
#define DIGITAL_TABLES(name, t)                                                                                      \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnDirection, 0, 0, 0, t},     {18, EnumParameter, EnDirection, 0, 0, 0, t + 1},          \
        {20, EnumParameter, EnDirection, 0, 0, 0, t + 2}, {22, EnumParameter, EnDirection, 0, 0, 0, t + 3},          \
        {24, EnumParameter, EnDirection, 0, 0, 0, t + 4}, {26, EnumParameter, EnDirection, 0, 0, 0, t + 5}};         \
    constexpr BlockPinDescriptor name##Inputs[] = {{28, BoolInput, t + 6},  {32, BoolInput, t + 7},                  \
                                                   {36, BoolInput, t + 8},  {40, BoolInput, t + 9},                  \
                                                   {44, BoolInput, t + 10}, {48, BoolInput, t + 11}};                \
    constexpr BlockPinDescriptor name##Outputs[] = {{52, BoolOutput, t + 12}, {53, BoolOutput, t + 13},              \
                                                    {54, BoolOutput, t + 14}, {55, BoolOutput, t + 15},              \
                                                    {56, BoolOutput, t + 16}, {57, BoolOutput, t + 17}};
// Each use takes 18 consecutive text ids, t to t + 17. The first therefore ends at 64 and the
// second starts at 65; an added pin would run into the next range.
DIGITAL_TABLES(digitalA, 47)
DIGITAL_TABLES(digitalB, 65)
#undef DIGITAL_TABLES
constexpr std::int16_t digitalDefaults[6] = {};

// Five 2-byte enums end at offset 26, and the floats start at 28 to stay aligned. The 14
// parameters, one variable and two outputs are counted again by hand in the UNIVERSAL entry macro,
// which must follow any change here.
#define UNIVERSAL_TABLES(name, t)                                                                                    \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnFalseTrue, 0, 0, 0, t},       {18, EnumParameter, EnAinType, 0, 0, 0, t + 1},          \
        {20, EnumParameter, EnUnit, 0, 0, 0, t + 2},        {22, EnumParameter, EnCorrection, 0, 0, 0, t + 3},       \
        {24, EnumParameter, EnColdJunction, 0, 0, 0, t + 4},                                                         \
        {28, FloatParameter | dec(1), 0, FpFilter, 0, 0, t + 5},                                                     \
        {32, FloatParameter | dec(1), 0, FpFilter, 0, 0, t + 6},                                                     \
        {36, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 7},                                                       \
        {40, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 8},                                                       \
        {44, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 9},                                                       \
        {48, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 10},                                                      \
        {52, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 11},                                                      \
        {56, FloatParameter, 0, FpWide, 0, 0, t + 12},                                                               \
        {60, FloatParameter, 0, FpWide, 0, 0, t + 13}};                                                              \
    constexpr BlockValueDescriptor name##Variables[] = {{64, ShortVariable, 0, SpStatus, 0, 0, t + 14}};             \
    constexpr BlockPinDescriptor name##Outputs[] = {{66, BoolOutput, t + 15}, {68, FloatOutput, t + 16}};
// A universal input uses 17 text ids, so this one covers 83 to 99. The card B pair starts at 141
// because the card A standard inputs take 117 to 140.
UNIVERSAL_TABLES(universalA1, 83)
UNIVERSAL_TABLES(universalA3, 100)
UNIVERSAL_TABLES(universalB1, 141)
UNIVERSAL_TABLES(universalB3, 158)
#undef UNIVERSAL_TABLES
#pragma pack(push, 4)
struct UniversalDefaults {
    // Members follow the parameter descriptors, shifted by the 16 header bytes. The gap stands for
    // the hole at block offset 26: it puts tFil at 12 here, which is 28 in the block.
    std::int16_t enab, inpT, unit, corr, tcFunc;
    std::uint8_t gap[2];
    float tFil, bFil, errV, offs, tcTemp, fvMin, fvMax, pvMin, pvMax;
};
// Needs no gap, since two 16-bit members fill four bytes: tFil is at 4 here and at 20 in the
// block.
struct StandardDefaults {
    std::int16_t enab, inpT;
    float tFil, bFil, errV, fvMin, fvMax, pvMin, pvMax;
};
// One 16-bit member leaves a two-byte hole, named so that fvMin sits at 4, matching block offset
// 20.
struct AnalogOutputDefaults {
    std::int16_t outT;
    std::uint8_t gap[2];
    float fvMin, fvMax, pvMin, pvMax;
};
// The same hole as in the analog output; rv then matches block offset 20 and time 24.
struct CounterDefaults {
    std::int16_t inpT;
    std::uint8_t gap[2];
    float rv, time;
};
#pragma pack(pop)
// The initialisers are positional. After the 850 for errV, the three bare zeros are offs, tcTemp
// and fvMin, followed by fvMax 20, pvMin 0 and pvMax 20000.
constexpr UniversalDefaults universalDefaults = {1, 0, 0, 1, 1, {0, 0}, 0.5f, 5.0f, 850.0f, 0, 0, 0, 20.0f, 0, 20000.0f};
constexpr StandardDefaults standardDefaults = {1, 0, 0.5f, 5.0f, 850.0f, 0, 20.0f, 0, 20000.0f};
constexpr AnalogOutputDefaults analogOutputDefaults = {1, {0, 0}, 0, 20.0f, 0, 20.0f};
// The time of 1.0 lies inside its limit pair of 0.1 to 20; a zero default would fall below the
// minimum.
constexpr CounterDefaults counterDefaults = {0, {0, 0}, 0, 1.0f};
// Guards the layout against a changed member: 10 + 2 + 36 is 48, and 4 + 28 is 32. The last figure
// of a type entry counts parameter bytes without gaps, so the universal entries say 46 while the
// standard ones say 32.
static_assert(sizeof(UniversalDefaults) == 48 && sizeof(StandardDefaults) == 32);
// Gaps count here too: 2 + 2 + 16 is 20 and 2 + 2 + 8 is 12, against 18 and 10 in the type
// entries.
static_assert(sizeof(AnalogOutputDefaults) == 20 && sizeof(CounterDefaults) == 12);

// The parameters end at offset 48, which is 16 plus the 32 bytes of StandardDefaults. The status
// short and valid byte follow, and y1 sits at 52 to keep its float alignment.
#define STANDARD_TABLES(name, t)                                                                                     \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnFalseTrue, 0, 0, 0, t},           {18, EnumParameter, EnAinType, 0, 0, 0, t + 1},      \
        {20, FloatParameter | dec(1), 0, FpFilter, 0, 0, t + 2}, {24, FloatParameter | dec(1), 0, FpFilter, 0, 0, t + 3}, \
        {28, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 4},   {32, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 5}, \
        {36, FloatParameter | dec(3), 0, FpWide, 0, 0, t + 6},   {40, FloatParameter, 0, FpWide, 0, 0, t + 7},       \
        {44, FloatParameter, 0, FpWide, 0, 0, t + 8}};                                                               \
    constexpr BlockValueDescriptor name##Variables[] = {{48, ShortVariable, 0, SpStatus, 0, 0, t + 9}};              \
    constexpr BlockPinDescriptor name##Outputs[] = {{50, BoolOutput, t + 10}, {52, FloatOutput, t + 11}};
// Each use takes 12 text ids, so 117 to 128 here and 129 onwards for the next.
STANDARD_TABLES(standardA2, 117)
STANDARD_TABLES(standardA4, 129)
STANDARD_TABLES(standardB2, 175)
STANDARD_TABLES(standardB4, 187)
#undef STANDARD_TABLES

#define AOUT_TABLES(name, t)                                                                                         \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnAoutType, 0, 0, 0, t}, {20, FloatParameter, 0, FpField, 0, 0, t + 1},                  \
        {24, FloatParameter, 0, FpField, 0, 0, t + 2}, {28, FloatParameter, 0, FpProcess, 0, 0, t + 3},              \
        {32, FloatParameter, 0, FpProcess, 0, 0, t + 4}};                                                            \
    constexpr BlockValueDescriptor name##Variables[] = {{36, ShortVariable, 0, SpStatus, 0, 0, t + 5}};              \
    constexpr BlockPinDescriptor name##Inputs[] = {{40, FloatInput, t + 6}};                                         \
    constexpr BlockPinDescriptor name##Outputs[] = {{44, BoolOutput, t + 7}};
AOUT_TABLES(aoutA1, 199)
AOUT_TABLES(aoutA2, 207)
AOUT_TABLES(aoutB1, 215)
AOUT_TABLES(aoutB2, 223)
#undef AOUT_TABLES

#define COUNTER_TABLES(name, t)                                                                                      \
    constexpr BlockValueDescriptor name##Parameters[] = {{16, EnumParameter, EnCounterType, 0, 0, 0, t},             \
                                                         {20, FloatParameter, 0, FpReset, 0, 0, t + 1},              \
                                                         {24, FloatParameter, 0, FpTime, 0, 0, t + 2}};              \
    constexpr BlockPinDescriptor name##Inputs[] = {{28, BoolInput, t + 3}, {32, BoolInput, t + 4},                   \
                                                   {36, BoolInput, t + 5}, {40, BoolInput, t + 6},                   \
                                                   {44, FloatInput, t + 7}};                                         \
    constexpr BlockPinDescriptor name##Outputs[] = {{48, BoolOutput, t + 8}, {52, FloatOutput, t + 9}};
COUNTER_TABLES(counterA1, 231)
COUNTER_TABLES(counterA2, 241)
COUNTER_TABLES(counterB1, 251)
COUNTER_TABLES(counterB2, 261)
#undef COUNTER_TABLES

#define UNIVERSAL(name, id)                                                                                          \
    {noFunction, noFunction, universalRequest, name##Parameters, name##Variables, nullptr, name##Outputs,            \
     &universalDefaults, id, 14, 1, 0, 2, sizeof(UniversalInput), 46}
#define STANDARD(name, id)                                                                                           \
    {noFunction, noFunction, standardRequest, name##Parameters, name##Variables, nullptr, name##Outputs,             \
     &standardDefaults, id, 9, 1, 0, 2, sizeof(StandardInput), 32}
#define AOUT(name, id)                                                                                               \
    {noFunction, noFunction, analogOutputRequest, name##Parameters, name##Variables, name##Inputs, name##Outputs,    \
     &analogOutputDefaults, id, 5, 1, 1, 1, sizeof(AnalogOutput), 18}
#define COUNTER(name, id)                                                                                            \
    {noFunction, noFunction, counterRequest, name##Parameters, nullptr, name##Inputs, name##Outputs,                 \
     &counterDefaults, id, 3, 0, 5, 2, sizeof(Counter), 10}
const BlockTypeEntry types[] = {
    {noFunction, noFunction, ledRequest, nullptr, nullptr, ledInputs, nullptr, nullptr, 9101, 0, 0, 2, 0, sizeof(Led), 0},
    {noFunction, noFunction, keyRequest, nullptr, nullptr, keyInputs, keyOutputs, nullptr, 9102, 0, 0, 1, 4, sizeof(Key), 0},
    {noFunction, clockCycle, noRequest, nullptr, nullptr, nullptr, clockOutputs, nullptr, 9103, 0, 0, 0, 6, sizeof(Clock), 0},
    {noFunction, noFunction, relaisRequest, relaisParameters, nullptr, relaisInputs, nullptr, relaisDefaults, 9104, 4,
     0, 4, 0, sizeof(Relais), 8},
    {noFunction, noFunction, digitalRequest, digitalAParameters, nullptr, digitalAInputs, digitalAOutputs,
     digitalDefaults, 9108, 6, 0, 6, 6, sizeof(DigitalInOut), 12},
    {noFunction, noFunction, digitalRequest, digitalBParameters, nullptr, digitalBInputs, digitalBOutputs,
     digitalDefaults, 9109, 6, 0, 6, 6, sizeof(DigitalInOut), 12},
    UNIVERSAL(universalA1, 9111),
    UNIVERSAL(universalA3, 9112),
    STANDARD(standardA2, 9113),
    STANDARD(standardA4, 9114),
    UNIVERSAL(universalB1, 9121),
    UNIVERSAL(universalB3, 9122),
    STANDARD(standardB2, 9123),
    STANDARD(standardB4, 9124),
    AOUT(aoutA1, 9131),
    AOUT(aoutA2, 9132),
    AOUT(aoutB1, 9141),
    AOUT(aoutB2, 9142),
    COUNTER(counterA1, 9151),
    COUNTER(counterA2, 9152),
    COUNTER(counterB1, 9161),
    COUNTER(counterB2, 9162),
};
#undef UNIVERSAL
#undef STANDARD
#undef AOUT
#undef COUNTER

// Pair 0 is the filler for descriptors without a limit of their own; pair 1 is SpStatus.
const BlockShortPair shortPairs[] = {{0, 0}, {-9999, 32767}};
// Minimum and maximum, in FloatPair order: FpField, with index 3, is -30 to 30 and FpTime, with
// index 6, is 0.1 to 20.
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f},        {0.0f, 999.9f},        {-99999.0f, 999999.0f}, {-30.0f, 30.0f},
                                     {-30000.0f, 30000.0f}, {-100000.0f, 100000.0f}, {0.1f, 20.0f}};
// No descriptor here has a long type, so the filler pair is enough.
const BlockLongPair longPairs[] = {{0, 0}};
// Positional: the short, long and float tables must stay in this order, and the null entries
// belong to kinds these blocks do not use.
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration e owns the items from enumStarts[e] up to, but not including, enumStarts[e + 1].
// EnModeRelais, 8, covers items 18 and 19. The twelfth number, 25, closes the last group; adding
// an item moves every later start.
const std::uint16_t enumStarts[] = {0, 3, 5, 7, 9, 11, 13, 15, 18, 20, 22, 25};
// Each item is the stored code and its text id. Codes are not positions: Channel and Slot start at
// 1. Text ids run from 1 to 25, and the LED pins continue at 26.
const BlockEnumItem enumItems[] = {
    {0, 1},  {1, 2},  {2, 3},  // AIN_KorrekturVerfahren
    {1, 4},  {2, 5},           // Channel
    {0, 6},  {1, 7},           // DigitalDirection
    {0, 8},  {1, 9},           // ENUM_FALSE_TRUE
    {0, 10}, {1, 11},          // ENUM_TemperatureUnit
    {0, 12}, {1, 13},          // ZK207_AoutTyp
    {0, 14}, {1, 15},          // ZK27_CounterTyp
    {0, 16}, {1, 17}, {2, 18}, // ZK27_Universal_AinTyp
    {0, 19}, {1, 20},          // ModeRelais
    {1, 21}, {2, 22},          // Slot
    {0, 23}, {1, 24}, {2, 25}, // TC_ColdjunctionFunction
};
// Ties the item count to the closing number of enumStarts. It does not catch a wrong start in the
// middle.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 25);
// Both arrays belong together, because the starts mean nothing without the items they index.
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// The macros stand outside the unnamed namespace. The tables have internal linkage, so other
// source files cannot refer to them by name and they have to be handed over here.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
