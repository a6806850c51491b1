// The PARVO module system in its compact form: the Modbus RTU, Ethernet and
// VKB couplers and five I/O modules. The blocks register with the runtime's
// fieldbus client, describe and configure themselves as modules and hand
// their values over in the shared requests of kinds 4 and 5; each block
// reads and writes exactly its own items at the request's length word, so
// the modules of one rack consume one request in turn.

#include "parvomodules.h"

#include "Comm/blockscomm.h"
#include "blockconvert.h"
#include "blockmessage.h"

#include <initializer_list>

using namespace parvo;

namespace {

// A descriptor's flag word combines the value's class with its type; the tables below add further
// bits such as decimals and visibility.
constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t ShortParameter = BlockClassParameter | BlockTypeShort;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t TextParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
// Shifts the number of decimals into its field of the flag word, so that dec(3) can be combined
// with the other flags by a bitwise or.
constexpr std::uint16_t dec(int n) { return std::uint16_t(n << BlockFlagDecimalsShift); }

enum : std::uint32_t { SerialC3Type = 184, SerialC4Type = 185 };
// A serial port block carries one of these in usage; each coupler takes a port index only from a
// port set to its own value.
enum : int { UsageModuleSystem = 3, UsageVkb = 4 };

// Fills the second function slot of each type entry: these blocks do their work in requests and
// have nothing to do there.
void noFunction(void *) {}

// These four helpers hand on r->length as the position, so the order and number of calls form the
// message format. One call too many or too few shifts whatever is read or written next.
void put(BlockRequest *r, int value) { msgPutShort(r->data, r->length, value); }
void putFloat(BlockRequest *r, float value) { msgPutFloat(r->data, r->length, value); }
int get(BlockRequest *r) { return msgGetShort(r->data, r->length); }
float getFloat(BlockRequest *r) { return msgGetFloat(r->data, r->length); }

// Kind 1 of a module: 2 and the instance number its slot input carries.
void registerBehind(BlockRequest *r, BlockHandle slotIn)
{
    // Couplers answer with 1 alone. The slot number arrives on a float pin and is converted to an
    // integer for the message.
    put(r, 2);
    put(r, blockFloatToInt<std::int32_t>(inputFloat(slotIn)));
}

void putStatus(BlockRequest *r, std::int16_t &status, std::uint8_t &valid)
{
    // Takes exactly one item. Only status 0 sets valid; callers whose answer has further items
    // must take those themselves.
    const int item = get(r);
    status = std::int16_t(item);
    valid = item == 0;
}

// The serial port block behind a coupler's port input, or null: anything
// that is not a serial port block is no port, whatever its memory holds.
SerialPortInstance *serialPortBehind(BlockHandle port)
{
    if (!connected(port))
        return nullptr;
    char *producer = static_cast<char *>(producerOf(port));
    if (!producer)
        return nullptr;
    // The header is common to all blocks, so the type can be read before the memory is treated as
    // a serial port.
    const std::uint32_t type = reinterpret_cast<const BlockInstanceHeader *>(producer)->typeId;
    return type == SerialC3Type || type == SerialC4Type ? reinterpret_cast<SerialPortInstance *>(producer) : nullptr;
}

// Expects an instance that passed serialPortBehind: type 184 gives 0, and 185, as the only other
// type let through, gives 1.
int portIndexOf(const SerialPortInstance *s) { return s->header.typeId == SerialC3Type ? 0 : 1; }

// ---- ZK4401_0_1: Modbus RTU coupler ----

void rtuLookup(RtuCoupler *b)
{
    // Runs while the coupler is being described. Without a serial port behind the pin, the coupler
    // keeps all its values.
    SerialPortInstance *s = serialPortBehind(b->port);
    if (!s)
        return;
    // A port meant for another use does not supply an index. The index already held then decides
    // whether the settings are copied, and a negative one ends the lookup.
    if (s->usage == UsageModuleSystem)
        b->portIndex = std::int16_t(portIndexOf(s));
    if (b->portIndex < 0)
        return;
    b->baud = s->baud;
    b->parity = s->parity;
    b->databits = s->databits;
    b->stopbits = s->stopbits;
    // Stored as an offset from the arena start, not as a pointer; rememberedPort adds the start
    // again and takes 0 as no port.
    b->serialPort = BlockHandle(reinterpret_cast<const char *>(s) - blockArena);
}

SerialPortInstance *rememberedPort(const RtuCoupler *b)
{
    // Remembered at kind 2 from a looked-up instance; the arena stays put
    // until the next load, which runs init again.
    return b->serialPort ? reinterpret_cast<SerialPortInstance *>(const_cast<char *>(blockArena) + b->serialPort) : nullptr;
}

void rtuRequest(void *p, BlockRequest *r)
{
    RtuCoupler *b = static_cast<RtuCoupler *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, 1); break;
    case BlockRequestDescribe:
        // Comes before the values are put, so that the description already carries the settings of
        // the connected port.
        rtuLookup(b);
        // The casts give all elements one type, which the deduction of the loop's braced list
        // needs where literals stand next to narrower members.
        for (int v : {1, 304, 1, int(b->addrCopy), int(b->portIndex), int(b->baud), int(b->parity), int(b->databits),
                      int(b->stopbits), 4})
            put(r, v);
        msgPutText(r->data, r->length, "ZK4401_0");
        msgPutNamedItem(r, 6, "");
        break;
    case BlockRequestConfigure:
        // Sends the copies and not the live address or port settings; the copies change in the
        // lookup and in the data request below.
        for (int v : {b->addrCopy, b->portIndex, b->baud, b->parity, b->databits, b->stopbits})
            put(r, v);
        break;
    case BlockRequestStatus: putStatus(r, b->status, b->valid); break;
    case BlockRequestData: {
        const SerialPortInstance *s = rememberedPort(b);
        // Without a remembered port no change is reported, even if the address differs from its
        // copy.
        const bool changed = s
            && (b->addr != b->addrCopy || s->baud != b->baud || s->parity != b->parity
                || s->databits != b->databits || s->stopbits != b->stopbits);
        if (changed) {
            // Taking over the new values makes the report appear once: if the address goes from 1
            // to 5, this request puts 1 and the next one puts 0, provided nothing else changes.
            b->addrCopy = b->addr;
            b->baud = s->baud;
            b->parity = s->parity;
            b->databits = s->databits;
            b->stopbits = s->stopbits;
        }
        // The item is put in either case, because the number of items must not depend on whether
        // something changed.
        put(r, changed ? 1 : 0);
        break;
    }
    default: break;
    }
}

// ---- ZK4440_0_1: VKB bus coupler ----

void vkbRequest(void *p, BlockRequest *r)
{
    VkbCoupler *b = static_cast<VkbCoupler *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, 1); break;
    case BlockRequestDescribe:
        // Takes nothing but the index from the port, unlike the RTU coupler, which also copies the
        // line settings. With no port, or one of another usage, the index stays as it was.
        if (const SerialPortInstance *s = serialPortBehind(b->port); s && s->usage == UsageVkb)
            b->portIndex = std::int16_t(portIndexOf(s));
        for (int v : {1, 1280, 1, int(b->portIndex), 4})
            put(r, v);
        msgPutText(r->data, r->length, "ZK4440_0");
        msgPutNamedItem(r, 6, "");
        break;
    case BlockRequestConfigure: put(r, b->portIndex); break;
    case BlockRequestStatus: putStatus(r, b->status, b->valid); break;
    // A data request falls through to here, so this coupler adds no item to it.
    default: break;
    }
}

// ---- ZK4412_0_1: four digital inputs ----

void digitalInRequest(void *p, BlockRequest *r)
{
    DigitalIn *b = static_cast<DigitalIn *>(p);
    switch (r->kind) {
    case BlockRequestRegister: registerBehind(r, b->slotIn); break;
    case BlockRequestDescribe:
        // The named items below mirror the status answer: one for the module, then a pair per
        // channel, 1 + 4 * 2 = 9, which is the number of items the status branch takes. The other
        // modules keep the same correspondence, so a change in one branch needs its match in the
        // other.
        msgPutHeader3(r, 544, 1, 8, 1, "ZK4412_0");
        msgPutNamedItem(r, 6, "");
        for (int i = 0; i < 4; ++i) {
            msgPutNamedItem(r, 6, "");
            msgPutNamedItem(r, 7, "");
        }
        break;
    case BlockRequestConfigure:
        put(r, b->polarity);
        put(r, b->debounce);
        break;
    case BlockRequestStatus: {
        const int status = get(r);
        // The values go to a local array first, since all nine items have to be consumed even when
        // the status reports a fault.
        std::uint8_t v[4];
        // Each channel has two items. The first is read and dropped, and the second counts as 1
        // for any value but 0.
        for (std::uint8_t &x : v) {
            get(r);
            x = get(r) != 0;
        }
        b->status = std::int16_t(status);
        b->valid = status == 0;
        // With a status other than 0 the outputs drop to 0 and do not hold their last values.
        for (int i = 0; i < 4; ++i)
            b->di[i] = status == 0 ? v[i] : 0;
        break;
    }
    default: break;
    }
}

// ---- ZK4416_0_1: four relay outputs ----

void relayOutRequest(void *p, BlockRequest *r)
{
    RelayOut *b = static_cast<RelayOut *>(p);
    switch (r->kind) {
    case BlockRequestRegister: registerBehind(r, b->slotIn); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 608, 1, 8, 1, "ZK4416_0");
        // The first five items match the five that a status request takes, the next four the
        // outputs that a data request puts.
        for (int i = 0; i < 5; ++i)
            msgPutNamedItem(r, 6, "");
        for (int i = 0; i < 4; ++i)
            msgPutNamedItem(r, 8, "");
        break;
    case BlockRequestConfigure:
        put(r, b->polarity);
        put(r, b->activity);
        put(r, b->faultState);
        break;
    case BlockRequestStatus:
        putStatus(r, b->status, b->valid);
        // The four channel items are not used, but leaving them in the request would make the next
        // module read them as its own.
        for (int i = 0; i < 4; ++i)
            get(r);
        break;
    case BlockRequestData:
        // Puts one item per channel in pin order, as a plain 1 or 0 whatever other non-zero value
        // the input might carry.
        for (BlockHandle d : b->doIn)
            put(r, inputBool(d) ? 1 : 0);
        break;
    default: break;
    }
}

// ---- ZK4420_0_1: four analog inputs ----

void analogInRequest(void *p, BlockRequest *r)
{
    AnalogIn *b = static_cast<AnalogIn *>(p);
    switch (r->kind) {
    case BlockRequestRegister: registerBehind(r, b->slotIn); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 768, 1, 136, 1, "ZK4420_0");
        msgPutNamedItem(r, 6, "");
        for (int i = 0; i < 4; ++i) {
            msgPutNamedItem(r, 6, "");
            msgPutNamedItem(r, 11, "");
        }
        break;
    case BlockRequestConfigure:
        // Ten items per channel. The order differs from memory, where the short at the channel's
        // start precedes the one two bytes on: channel 1 sends offsets 18 and 16, then the floats
        // from 20 to 44, then 48.
        for (int c = 0; c < 4; ++c) {
            put(r, analogInShort(b, analogInChannel[c] + 2));
            put(r, analogInShort(b, analogInChannel[c]));
            for (int i = 0; i < 7; ++i)
                putFloat(r, analogInFloat(b, c, i));
            put(r, analogInShort(b, analogInSupply[c]));
        }
        break;
    case BlockRequestStatus: {
        const int status = get(r);
        // As with the digital inputs, everything is read before the status decides what reaches
        // the outputs.
        float v[4];
        for (float &x : v) {
            get(r);
            x = getFloat(r);
        }
        // Any status other than 0 clears valid and sets all four values to 0.0, so a consumer has
        // to look at valid to tell a fault from a measured zero.
        b->valid = status == 0;
        for (int i = 0; i < 4; ++i)
            b->ai[i] = status == 0 ? v[i] : 0.0f;
        break;
    }
    default: break;
    }
}

// ---- ZK4425_0_1: four analog outputs ----

void analogOutRequest(void *p, BlockRequest *r)
{
    AnalogOut *b = static_cast<AnalogOut *>(p);
    switch (r->kind) {
    case BlockRequestRegister: registerBehind(r, b->slotIn); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 848, 1, 136, 1, "ZK4425_0");
        for (int i = 0; i < 5; ++i)
            msgPutNamedItem(r, 6, "");
        for (int i = 0; i < 4; ++i)
            msgPutNamedItem(r, 12, "");
        break;
    case BlockRequestConfigure:
        // Six items per channel: the type and five floats, in the order the channel struct holds
        // them.
        for (const AnalogOutChannel &c : b->channel) {
            put(r, c.outputType);
            for (float v : {c.faultValue, c.fvMin, c.fvMax, c.pvMin, c.pvMax})
                putFloat(r, v);
        }
        break;
    case BlockRequestStatus:
        putStatus(r, b->status, b->valid);
        // Drops one item per channel to bring the position to the next module's items.
        for (int i = 0; i < 4; ++i)
            get(r);
        break;
    case BlockRequestData:
        // The input values are handed over as they are; limits and scaling are not applied at this
        // point.
        for (BlockHandle a : b->ao)
            putFloat(r, inputFloat(a));
        break;
    default: break;
    }
}

// ---- ZK4432_0_1: pH module ----

void phRequest(void *p, BlockRequest *r)
{
    PhModule *b = static_cast<PhModule *>(p);
    switch (r->kind) {
    case BlockRequestRegister: registerBehind(r, b->slotIn); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 1056, 1, 136, 1, "ZK4432_0");
        msgPutNamedItem(r, 6, "");
        for (int i = 0; i < 3; ++i) {
            msgPutNamedItem(r, 6, "");
            msgPutNamedItem(r, 11, "");
        }
        msgPutNamedItem(r, 12, "");
        break;
    case BlockRequestConfigure:
        // Both channels are sent as records of the same shape: three shorts, a float, eight floats
        // and a short, 13 items each. Channel 1 has no unit or external temperature, so zeros hold
        // those places. Leaving them out would shift the whole second record.
        put(r, 0);
        put(r, b->enabled1);
        put(r, 0);
        putFloat(r, 0.0f);
        for (float v : {b->offset1, b->faultValue1, b->filterTime1, b->filterBand1, b->fvMin1, b->fvMax1, b->pvMin1,
                        b->pvMax1})
            putFloat(r, v);
        put(r, b->correction1);
        // The record of channel 2 starts here, with function2 where channel 1 has enabled1.
        put(r, 0);
        put(r, b->function2);
        put(r, b->unit2);
        putFloat(r, b->externalTemp2);
        for (float v : {b->offset2, b->faultValue2, b->filterTime2, b->filterBand2, b->fvMin2, b->fvMax2, b->pvMin2,
                        b->pvMax2})
            putFloat(r, v);
        put(r, b->correction2);
        break;
    case BlockRequestStatus: {
        const int status = get(r);
        // Three values arrive although the module has two configured channels; each is preceded by
        // an item that is dropped.
        float v[3];
        for (float &x : v) {
            get(r);
            x = getFloat(r);
        }
        b->valid = status == 0;
        for (int i = 0; i < 3; ++i)
            b->ai[i] = status == 0 ? v[i] : 0.0f;
        break;
    }
    // The single output value, matching the one item of kind 12 at the end of the description.
    case BlockRequestData: putFloat(r, inputFloat(b->ao1)); break;
    default: break;
    }
}

// ---- descriptors and defaults (text ids are the catalog's) ----

// Limit pairs.
enum ShortPair { SpNone, SpAddr, SpStatus, SpMask, SpDebounce };
// The names are positions in shortPairs and floatPairs further down, so a new entry has to be
// inserted at the same place in both. FpFilterTime, for example, is 2 and selects 0 to 1000.
enum FloatPair { FpNone, FpField, FpFilterTime, FpFilterBand, FpProcess, FpPhOffset, FpPh, FpFilter, FpPhFieldMin };
// Limit, on-change and visibility functions.
enum LimitFunction { LfAddress, LfTemperature, LfOffset };
// Positions in the visibility function table. Position 0 is a real entry, HideIn1, so a 0 in a
// descriptor means nothing unless the visibility flag is set as well.
enum Visibility { HideIn1, HideIn2, HideIn3, HideIn4, HidePh1, HidePhOffset1, HidePhTwoPoint1, HidePh2, HidePhExternal2,
                  HidePhOffset2, HidePhTwoPoint2 };
// Enumerations in the catalog's text order.
enum Enumeration { EnCorrection, EnFalseTrue, EnUnit, EnNoYes, EnOffOn, EnAinType, EnSupply, EnTheta, EnAoutType };

// Builds the row for a module's status: a short variable limited to 0 to 32767, with only its
// offset and text differing between modules.
constexpr BlockValueDescriptor statusVariable(int offset, int text)
{
    return {std::uint16_t(offset), ShortVariable, 0, SpStatus, 0, 0, std::uint16_t(text)};
}

// The columns are offset, flags, enumeration, limits, on-change function, visibility function and
// text id. Parameters start at offset 16, right after the instance header.
constexpr BlockValueDescriptor rtuParameters[] = {{16, ShortParameter, 0, SpAddr, 0, 0, 24}};
constexpr BlockValueDescriptor rtuVariables[] = {statusVariable(18, 25)};
constexpr BlockPinDescriptor rtuInputs[] = {{20, FloatInput, 26}};
constexpr BlockPinDescriptor rtuOutputs[] = {{24, BoolOutput, 27}, {25, BoolOutput, 28}, {28, FloatOutput, 29}};
constexpr std::int16_t rtuDefaults[] = {1};

// With the limit function flag the fourth column selects from limitFunctions and not from the
// pairs, so LfAddress means checkAddressText.
constexpr BlockValueDescriptor ethParameters[] = {{16, TextParameter | BlockFlagLimitFunction, 0, LfAddress, 0, 0, 30}};
constexpr BlockValueDescriptor ethVariables[] = {statusVariable(80, 31)};
constexpr BlockPinDescriptor ethOutputs[] = {{84, BoolOutput, 32}, {85, BoolOutput, 33}, {88, FloatOutput, 34}};
// The array has the full size of the text parameter and the language fills the rest with zeros, so
// copying all of it stays within the array.
constexpr char ethDefaults[BlockStringSize] = "127.0.0.1";

constexpr BlockValueDescriptor vkbVariables[] = {statusVariable(18, 35)};
constexpr BlockPinDescriptor vkbInputs[] = {{20, FloatInput, 36}};
constexpr BlockPinDescriptor vkbOutputs[] = {{24, BoolOutput, 37}, {25, BoolOutput, 38}, {28, FloatOutput, 39}};

// SpMask allows 0 to 15, the range of four bits.
constexpr BlockValueDescriptor digitalInParameters[] = {{16, ShortParameter, 0, SpMask, 0, 0, 40},
                                                        {18, ShortParameter, 0, SpDebounce, 0, 0, 41}};
constexpr BlockValueDescriptor digitalInVariables[] = {statusVariable(20, 42)};
constexpr BlockPinDescriptor digitalInInputs[] = {{24, FloatInput, 43}};
constexpr BlockPinDescriptor digitalInOutputs[] = {{28, BoolOutput, 44}, {29, BoolOutput, 45}, {30, BoolOutput, 46},
                                                   {31, BoolOutput, 47}, {32, BoolOutput, 48}, {33, BoolOutput, 49},
                                                   {36, FloatOutput, 50}};
// Laid out like the parameters from offset 16 on: polarity 0, then debounce 10.
constexpr std::int16_t digitalInDefaults[] = {0, 10};

constexpr BlockValueDescriptor relayOutParameters[] = {{16, ShortParameter, 0, SpMask, 0, 0, 51},
                                                       {18, ShortParameter, 0, SpMask, 0, 0, 52},
                                                       {20, ShortParameter, 0, SpMask, 0, 0, 53}};
constexpr BlockValueDescriptor relayOutVariables[] = {statusVariable(22, 54)};
constexpr BlockPinDescriptor relayOutInputs[] = {{24, BoolInput, 55}, {28, BoolInput, 56}, {32, BoolInput, 57},
                                                 {36, BoolInput, 58}, {40, FloatInput, 59}};
constexpr BlockPinDescriptor relayOutOutputs[] = {{44, BoolOutput, 60}, {45, BoolOutput, 61}, {46, BoolOutput, 62},
                                                  {47, BoolOutput, 63}, {48, BoolOutput, 64}, {49, BoolOutput, 65},
                                                  {52, FloatOutput, 66}};
// In the order of the three parameters: polarity 0, activity 15 with all four bits set, faultState
// 0.
constexpr std::int16_t relayOutDefaults[] = {0, 15, 0};

// ZK4420: ten parameters per channel, text ids after each channel's heading.
#define ANALOG_IN_CHANNEL(n, base, floats, text)                                                                     \
    {base, EnumParameter, EnFalseTrue, 0, 0, 0, text},                                                               \
        {base + 2, EnumParameter, EnAinType, 0, 0, 0, text + 1},                                                     \
        {floats, FloatParameter | dec(3) | BlockFlagVisibility, 0, FpField, 0, n, text + 2},                         \
        {floats + 4, FloatParameter | dec(1) | BlockFlagVisibility, 0, FpFilterTime, 0, n, text + 3},                \
        {floats + 8, FloatParameter | dec(1) | BlockFlagVisibility, 0, FpFilterBand, 0, n, text + 4},                \
        {floats + 12, FloatParameter | dec(3) | BlockFlagVisibility, 0, FpField, 0, n, text + 5},                    \
        {floats + 16, FloatParameter | dec(3) | BlockFlagVisibility, 0, FpField, 0, n, text + 6},                    \
        {floats + 20, FloatParameter | BlockFlagVisibility, 0, FpProcess, 0, n, text + 7},                           \
        {floats + 24, FloatParameter | BlockFlagVisibility, 0, FpProcess, 0, n, text + 8},                           \
        {floats + 28, EnumParameter | BlockFlagVisibility, EnSupply, 0, 0, n, text + 9}
// Channel 1 can start its floats four bytes after its base. Channel 2 starts at 50, so its shorts
// end at 54 and its floats wait for the next multiple of four, 56. Text ids advance by 11: ten
// parameters and the heading.
constexpr BlockValueDescriptor analogInParameters[] = {
    ANALOG_IN_CHANNEL(HideIn1, 16, 20, 68), ANALOG_IN_CHANNEL(HideIn2, 50, 56, 79),
    ANALOG_IN_CHANNEL(HideIn3, 86, 92, 90), ANALOG_IN_CHANNEL(HideIn4, 122, 128, 101)};
#undef ANALOG_IN_CHANNEL
constexpr BlockValueDescriptor analogInVariables[] = {statusVariable(160, 111)};
constexpr BlockPinDescriptor analogInInputs[] = {{164, FloatInput, 112}};
constexpr BlockPinDescriptor analogInOutputs[] = {{168, BoolOutput, 113}, {169, BoolOutput, 114},
                                                  {172, FloatOutput, 115}, {176, FloatOutput, 116},
                                                  {180, FloatOutput, 117}, {184, FloatOutput, 118},
                                                  {188, FloatOutput, 119}};
// The whole parameter block, the last channel's tail included.
struct AnalogInDefaults {
    // Index 0 stands for instance offset 16. The last channel's supply setting lies at 128 + 28 =
    // 156 and takes two bytes, hence the end at 158.
    std::uint8_t bytes[158 - 16];
};
// Starts from zeros, so gaps between the channels have a defined value, and fills in the shorts
// alone.
constexpr AnalogInDefaults makeAnalogInDefaults()
{
    AnalogInDefaults d{};
    // Writes the low byte first, as a little-endian device reads it; the two indices are the
    // instance offset less 16, and one more.
    const auto putShort = [&d](int offset, std::int16_t v) {
        d.bytes[offset - 16] = std::uint8_t(v & 0xff);
        d.bytes[offset - 15] = std::uint8_t((v >> 8) & 0xff);
    };
    for (int c = 0; c < 4; ++c) {
        // By default a channel is switched on, has type 3 and uses supply setting 0.
        putShort(analogInChannel[c], 1);
        putShort(analogInChannel[c] + 2, 3);
        putShort(analogInSupply[c], 0);
    }
    return d;
}
// Floats cannot be written byte-wise in a constant expression: the image is
// filled once at load.
AnalogInDefaults analogInDefaults = [] {
    AnalogInDefaults d = makeAnalogInDefaults();
    for (int c = 0; c < 4; ++c) {
        // The order is that of a channel's float descriptors: a field value, filter time, filter
        // band, the two field limits and the two process limits. Each default lies inside its
        // pair, such as 20000 within -30000 to 30000.
        const float values[7] = {0.0f, 0.5f, 5.0f, 0.0f, 20.0f, 0.0f, 20000.0f};
        std::memcpy(d.bytes + analogInFloats[c] - 16, values, sizeof values);
    }
    return d;
}();

// The type takes two bytes and two more are padding, so the floats start at base + 4 and a channel
// covers 24 bytes: 16, 40, 64, 88. Text ids advance by 7, six parameters and a heading.
#define ANALOG_OUT_CHANNEL(base, text)                                                                               \
    {base, EnumParameter, EnAoutType, 0, 0, 0, text}, {base + 4, FloatParameter, 0, FpProcess, 0, 0, text + 1},      \
        {base + 8, FloatParameter | dec(3), 0, FpField, 0, 0, text + 2},                                             \
        {base + 12, FloatParameter | dec(3), 0, FpField, 0, 0, text + 3},                                            \
        {base + 16, FloatParameter, 0, FpProcess, 0, 0, text + 4}, {base + 20, FloatParameter, 0, FpProcess, 0, 0, text + 5}
constexpr BlockValueDescriptor analogOutParameters[] = {ANALOG_OUT_CHANNEL(16, 121), ANALOG_OUT_CHANNEL(40, 128),
                                                        ANALOG_OUT_CHANNEL(64, 135), ANALOG_OUT_CHANNEL(88, 142)};
#undef ANALOG_OUT_CHANNEL
constexpr BlockValueDescriptor analogOutVariables[] = {statusVariable(112, 148)};
constexpr BlockPinDescriptor analogOutInputs[] = {{116, FloatInput, 149}, {120, FloatInput, 150}, {124, FloatInput, 151},
                                                  {128, FloatInput, 152}, {132, FloatInput, 153}};
constexpr BlockPinDescriptor analogOutOutputs[] = {{136, BoolOutput, 154}, {137, BoolOutput, 155}, {138, BoolOutput, 156},
                                                   {139, BoolOutput, 157}, {140, BoolOutput, 158}, {141, BoolOutput, 159},
                                                   {144, FloatOutput, 160}};
// The braces in second place fill the padding after the type. The field and process ranges are
// both 0 to 20.
constexpr AnalogOutChannel analogOutChannelDefaults = {1, {0, 0}, 0.0f, 0.0f, 20.0f, 0.0f, 20.0f};
constexpr AnalogOutChannel analogOutDefaults[4] = {analogOutChannelDefaults, analogOutChannelDefaults,
                                                   analogOutChannelDefaults, analogOutChannelDefaults};

constexpr std::uint16_t Vis = BlockFlagVisibility;
constexpr std::uint16_t Lim = BlockFlagLimitFunction;
// Rows with Lim get their limits from a function at run time, while the others name a fixed pair.
// The row at offset 54, the unit, is the one that carries the on-change flag; its 0 in the fifth
// column selects phUnitChanged.
constexpr BlockValueDescriptor phParameters[] = {
    {16, EnumParameter, EnFalseTrue, 0, 0, 0, 162},
    {18, EnumParameter | Vis, EnCorrection, 0, 0, HidePh1, 163},
    {20, FloatParameter | dec(2) | Vis, 0, FpPhOffset, 0, HidePhOffset1, 164},
    {24, FloatParameter | dec(2) | Vis, 0, FpPh, 0, HidePh1, 165},
    {28, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HidePh1, 166},
    {32, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HidePh1, 167},
    {36, FloatParameter | dec(2) | Vis, 0, FpPhFieldMin, 0, HidePhTwoPoint1, 168},
    {40, FloatParameter | dec(2) | Vis, 0, FpPh, 0, HidePhTwoPoint1, 169},
    {44, FloatParameter | dec(2) | Vis, 0, FpPh, 0, HidePhTwoPoint1, 170},
    {48, FloatParameter | dec(2) | Vis, 0, FpPh, 0, HidePhTwoPoint1, 171},
    {52, EnumParameter, EnTheta, 0, 0, 0, 173},
    {54, EnumParameter | BlockFlagOnChange | Vis, EnUnit, 0, 0, HidePh2, 174},
    {56, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePhExternal2, 175},
    {60, EnumParameter | Vis, EnCorrection, 0, 0, HidePh2, 176},
    {64, FloatParameter | dec(1) | Lim | Vis, 0, LfOffset, 0, HidePhOffset2, 177},
    {68, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePh2, 178},
    {72, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HidePh2, 179},
    {76, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HidePh2, 180},
    {80, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePhTwoPoint2, 181},
    {84, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePhTwoPoint2, 182},
    {88, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePhTwoPoint2, 183},
    {92, FloatParameter | dec(1) | Lim | Vis, 0, LfTemperature, 0, HidePhTwoPoint2, 184},
};
constexpr BlockValueDescriptor phVariables[] = {statusVariable(96, 185)};
constexpr BlockPinDescriptor phInputs[] = {{100, FloatInput, 186}, {104, FloatInput, 187}};
constexpr BlockPinDescriptor phOutputs[] = {{108, BoolOutput, 188}, {109, BoolOutput, 189}, {112, FloatOutput, 190},
                                            {116, FloatOutput, 191}, {120, FloatOutput, 192}, {124, FloatOutput, 193}};
#pragma pack(push, 4)
// Mirrors the pH parameters from offset 16 on. The gap after correction2 moves channel2 to 48 in
// this struct, which is offset 64 in the instance, where its first descriptor points.
struct PhDefaults {
    std::int16_t enabled1, correction1;
    float channel1[8];
    std::int16_t function2, unit2;
    float externalTemp2;
    std::int16_t correction2;
    std::uint8_t gap[2];
    float channel2[8];
};
#pragma pack(pop)
// The parameters end where the status variable begins, at offset 96; a member added here without
// its counterpart stops the build.
static_assert(sizeof(PhDefaults) == 96 - 16);
// The eight floats of a channel are offset, fault value, filter time, filter band, then minimum
// and maximum of field and process value. Channel 2 thus starts with a fault value of 25 and
// ranges from -50 to 200.
constexpr PhDefaults phDefaults = {1, 2, {0, 0, 0.5f, 0.5f, 0, 16, 0, 16}, 1, 0, 0.0f, 1, {0, 0},
                                   {0, 25, 0.5f, 0.5f, -50, 200, -50, 200}};

// Works on real arrays only; given a pointer it would divide the pointer's size and yield a wrong
// count.
#define COUNT(a) std::uint16_t(sizeof(a) / sizeof(a[0]))
// After the type come the counts of parameters, variables, inputs and outputs, then the instance
// size. The last number is the summed size of the parameter values without padding: for the analog
// outputs 4 * (2 + 5 * 4) = 88. Counts written as plain numbers have to follow their arrays by
// hand, and a null table goes with a count of 0.
const BlockTypeEntry types[] = {
    {moduleInit, noFunction, rtuRequest, rtuParameters, rtuVariables, rtuInputs, rtuOutputs, rtuDefaults,
     RtuCouplerType, 1, 1, 1, 3, sizeof(RtuCoupler), 2},
    {moduleInit, noFunction, ethCouplerRequest, ethParameters, ethVariables, nullptr, ethOutputs, ethDefaults,
     EthCouplerType, 1, 1, 0, 3, sizeof(EthCoupler), 64},
    {moduleInit, noFunction, vkbRequest, nullptr, vkbVariables, vkbInputs, vkbOutputs, nullptr, VkbCouplerType, 0, 1,
     1, 3, sizeof(VkbCoupler), 0},
    {moduleInit, noFunction, digitalInRequest, digitalInParameters, digitalInVariables, digitalInInputs,
     digitalInOutputs, digitalInDefaults, DigitalInType, 2, 1, 1, 7, sizeof(DigitalIn), 4},
    {moduleInit, noFunction, relayOutRequest, relayOutParameters, relayOutVariables, relayOutInputs, relayOutOutputs,
     relayOutDefaults, RelayOutType, 3, 1, 5, 7, sizeof(RelayOut), 6},
    {moduleInit, noFunction, analogInRequest, analogInParameters, analogInVariables, analogInInputs, analogInOutputs,
     &analogInDefaults, AnalogInType, COUNT(analogInParameters), 1, 1, 7, sizeof(AnalogIn), 136},
    {moduleInit, noFunction, analogOutRequest, analogOutParameters, analogOutVariables, analogOutInputs,
     analogOutOutputs, analogOutDefaults, AnalogOutType, COUNT(analogOutParameters), 1, 5, 7, sizeof(AnalogOut), 88},
    {moduleInit, noFunction, phRequest, phParameters, phVariables, phInputs, phOutputs, &phDefaults, PhType,
     COUNT(phParameters), 1, 2, 6, sizeof(PhModule), 78},
};
#undef COUNT

// Order as in ShortPair, so SpAddr, position 1, permits 1 to 247.
const BlockShortPair shortPairs[] = {{0, 0}, {1, 247}, {0, 32767}, {0, 15}, {0, 30000}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f},        {-30.0f, 30.0f}, {0.0f, 1000.0f}, {0.0f, 10000.0f},
                                     {-30000.0f, 30000.0f}, {-5.0f, 5.0f},   {-2.0f, 16.0f},  {0.0f, 999.9f},
                                     {0.0f, 16.0f}};
// No descriptor here has a long type; the single pair just gives the limit table an array to point
// to.
const BlockLongPair longPairs[] = {{0, 0}};
// Order as in LimitFunction; swapping two entries would still compile but check values against the
// wrong limits.
const BlockLimitFunction limitFunctions[] = {checkAddressText, phTemperatureLimits, phOffsetLimits};
const BlockOnChangeFunction onChange[] = {phUnitChanged};
// Order as in Visibility. The template argument is the channel counted from 0, so HideIn1 leads to
// channel 0.
const BlockVisibilityFunction visibility[] = {hideAnalogInChannel<0>, hideAnalogInChannel<1>, hideAnalogInChannel<2>,
                                              hideAnalogInChannel<3>, hidePhChannel1,         hidePhOffset1,
                                              hidePhTwoPoint1,        hidePhChannel2,         hidePhExternal2,
                                              hidePhOffset2,          hidePhTwoPoint2};
const BlockLimitTable limits = {limitFunctions, onChange, visibility, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration e covers the items from enumStarts[e] up to but not including enumStarts[e + 1].
// EnAinType is 5 and gets items 11 to 14. The tenth entry closes the last range.
const std::uint16_t enumStarts[] = {0, 3, 5, 7, 9, 11, 15, 17, 21, 23};
// Each pair is the stored value and its text id. Values restart at 0 in each enumeration, while
// the text ids run on from 1 to 23.
const BlockEnumItem enumItems[] = {
    {0, 1},  {1, 2},  {2, 3},            // AIN_KorrekturVerfahren
    {0, 4},  {1, 5},                     // ENUM_FALSE_TRUE
    {0, 6},  {1, 7},                     // ENUM_TemperatureUnit
    {0, 8},  {1, 9},                     // EnumNoYes
    {0, 10}, {1, 11},                    // EnumOffOn
    {0, 12}, {1, 13}, {2, 14}, {3, 15},  // ZK4420_AinTyp
    {0, 16}, {1, 17},                    // ZK4420_TPS_TYP
    {0, 18}, {1, 19}, {2, 20}, {3, 21},  // ZK4432_Theta_Function
    {0, 22}, {1, 23},                    // ARVO_AoutTyp
};
// Ties the item count to the last start, so an item added without moving the starts stops the
// build.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 23);
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// Placed after the anonymous namespace has been closed, since names inside it have internal
// linkage and cannot be found from outside the library.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
