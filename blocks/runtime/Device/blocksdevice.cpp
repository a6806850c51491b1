// The device I/O blocks. LED and keys register with the hardware binding,
// relays and the card blocks with the fieldbus client; they describe
// themselves as modules and exchange values in the services' requests, each
// block reading and writing exactly its own items at the length word. The
// universal input keeps its values inside the sensor range of its type and
// unit. FRONT_USB reads the hardware layer directly.

#include "blocksdevice.h"

#include "Device1/deviceblocks.h"
#include "blockmessage.h"
#include "hardware.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

using namespace device;
using namespace deviceblocks;

namespace {

constexpr std::uint16_t BoolInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t BoolOutput = BlockClassOutput | BlockTypeByte;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t Vis = BlockFlagVisibility;
constexpr std::uint16_t Lim = BlockFlagLimitFunction;
constexpr std::uint16_t Chg = BlockFlagOnChange;
// Moves a number of decimals to its place in the flag word, so that dec(3) can be or-ed with class
// and type. The cast brings the int result of the shift back to 16 bits.
constexpr std::uint16_t dec(int n) { return std::uint16_t(n << BlockFlagDecimalsShift); }

// Fills the init and cycle places of blocks that have no work there. The fieldbus blocks use it
// for both: their inputs and outputs move when a service sends a request, not in the block cycle.
void noFunction(void *) {}
void noRequest(void *, BlockRequest *) {}
// Adds one float at the end of the message. The order of the calls is the order on the wire, so
// the configure lists below cannot be rearranged freely.
void putFloat(BlockRequest *r, float value) { msgPutFloat(r->data, r->length, value); }
// Takes the next 16-bit item. Successive calls return successive items, so an unwanted item still
// has to be read, or the following read would take it for its own.
int get(BlockRequest *r) { return msgGetShort(r->data, r->length); }

// ---- the card modules: class and channel (or group) number ----

// Header, two status channels and one named value channel.
void describeChannel(BlockRequest *r, std::uint32_t type, int second, int code, const char *format)
{
    // The type id finds the card's object class and channel, which lets one request handler serve
    // the same kind of channel at several places on the cards.
    const CardModule &m = cardModule(type);
    msgPutHeader2(r, m.objectClass, 1, second, 0, "");
    // The two status items come before the value, the same order in which the status handlers of
    // the inputs and counters read them back.
    msgPutNamedItem(r, StatusCode, "");
    msgPutNamedItem(r, StatusCode, "");
    // Large enough for the longest format used here: "COUNTER " has 8 characters, an int at most
    // 11, and the terminator makes 20.
    char name[24];
    std::snprintf(name, sizeof name, format, int(m.channel));
    msgPutNamedItem(r, code, name);
}

// ---- LED, KEY, CLOCK, RELAIS ----

void keyRequest(void *p, BlockRequest *r)
{
    Key *b = static_cast<Key *>(p);
    // A service first asks where the block belongs, then for its description, and later exchanges
    // values. Kinds the block does not handle leave both message and instance as they are.
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceHardware); break;
    case BlockRequestDescribe:
        msgPutHeader3(r, 32291, 0, 0, 0, "");
        // Four items are described, and the status branch reads four; the two numbers have to stay
        // equal.
        for (const char *name : {"KEY 1", "KEY 2", "KEY 3", "KEY 4"})
            msgPutNamedItem(r, DigitalOutputCode, name);
        break;
    case BlockRequestStatus:
        // The binding sends the keys from the fourth down.
        for (int i = 3; i >= 0; --i)
            b->z[i] = std::uint8_t(get(r) & 0xff);
        break;
    default: break;
    }
}

// ---- FRONT_USB: one countdown and one previous reset for the library ----

int usbCountdown = 0;
// Kept outside the instance and untouched by init, so a new init neither restarts the countdown
// nor forgets the last state of the reset input. It starts as false, so a reset input already at 1
// in the first cycle counts as an edge.
bool usbPreviousReset = false;

// The output reads 0 until the hardware has been asked successfully.
void frontUsbInit(void *p) { static_cast<FrontUsb *>(p)->valid = 0; }

void frontUsbCycle(void *p)
{
    FrontUsb *b = static_cast<FrontUsb *>(p);
    // With one instance the hardware is read in the first cycle, then the countdown runs from 10
    // to 0 over ten cycles, and the twelfth cycle reads again. In between the output keeps its
    // last value.
    if (usbCountdown == 0) {
        int info[3] = {};
        // A non-zero return means the read failed and gives 0. Otherwise the output is the low
        // byte of the first info word, which need not be just 0 or 1.
        b->valid = hwReadFrontUSBInfo(info) != 0 ? 0 : std::uint8_t(info[0] & 0xff);
        usbCountdown = 10;
    } else {
        --usbCountdown;
    }
    const bool reset = byteAt(b->reset) == 1;
    // Acts on the change to 1 only, so an input held at 1 restarts the USB port once. It must drop
    // to another value before it can trigger again; a byte of 2 does not count as set.
    if (reset && !usbPreviousReset)
        hwRestartFrontUSB();
    // Updated in each cycle, also when nothing happened, since the next edge is measured against
    // it.
    usbPreviousReset = reset;
}

// ---- DINPOUT_A / _B ----

void dinpoutRequest(void *p, BlockRequest *r)
{
    DigitalInOut *b = static_cast<DigitalInOut *>(p);
    // Both groups share this handler and the same instance layout. The type id decides only the
    // object class and the module name; items and values are handled alike.
    const bool groupB = b->header.typeId == 9109;
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe:
        msgPutHeader2(r, groupB ? 32274 : 32273, 0, 0, 0, groupB ? "DINPOUT B" : "DINPOUT A");
        for (int i = 0; i < 6; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "DIGITAL %d", i + 1);
            // The described code follows the mode parameter: mode 1 makes the channel a digital
            // point, any other value an input. Configure sends the same codes, so the two branches
            // must agree.
            msgPutNamedItem(r, b->mode[i] == 1 ? DigitalPointCode : DigitalInputCode, name);
        }
        break;
    case BlockRequestConfigure:
        for (std::int16_t mode : b->mode)
            put(r, mode == 1 ? DigitalPointCode : DigitalInputCode);
        break;
    case BlockRequestStatus:
        // The low byte is stored as received, without reducing it to 0 or 1; an item of 0x100
        // would read as 0.
        for (std::uint8_t &z : b->z)
            z = std::uint8_t(get(r) & 0xff);
        break;
    case BlockRequestData:
        // All six values are sent, whatever the modes. Leaving out the inputs would shift the
        // later channels within the message.
        for (BlockHandle d : b->d)
            put(r, byteAt(d));
        break;
    default: break;
    }
}

// ---- analog inputs ----

// Two status items and the value; a disabled channel shows its fault value.
void readAnalogInput(BlockRequest *r, bool enabled, float faultValue, std::uint8_t &valid, float &ai)
{
    // The three items are read before the enabled test. Returning earlier would leave them in the
    // message, and the next reader would start at the wrong place.
    const int s1 = get(r);
    const int s2 = get(r);
    const float v = msgGetFloat(r->data, r->length);
    if (!enabled) {
        // A disabled channel counts as valid, so a program that checks the flag is not disturbed
        // by a channel that was switched off on purpose.
        valid = 1;
        ai = faultValue;
        return;
    }
    // Both status items must be 0. With 0 and 4 the or gives 4, so the channel is invalid and the
    // fault value replaces the measured one.
    valid = (s1 | s2) == 0;
    ai = valid ? v : faultValue;
}

void universalRequest(void *p, BlockRequest *r)
{
    UniversalInput *b = static_cast<UniversalInput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogInputCode, "INPUT %d"); break;
    case BlockRequestConfigure:
        // Five 16-bit items are followed by nine floats. The float order is that of the message,
        // not of the instance: in memory the filters come first, here the cold junction
        // temperature does.
        for (int v : {b->enab, b->inpT, b->unit, b->corr, b->tcFunc})
            put(r, v);
        for (float v : {b->tcTemp, b->offs, b->errV, b->tFil, b->bFil, b->fvMin, b->fvMax, b->pvMin, b->pvMax})
            putFloat(r, v);
        break;
    // Only enab equal to 1 counts as enabled, the same test the visibility functions use, so a
    // channel whose settings are hidden also shows its fault value.
    case BlockRequestStatus: readAnalogInput(r, b->enab == 1, b->errV, b->valid, b->y1); break;
    default: break;
    }
}

void standardRequest(void *p, BlockRequest *r)
{
    // Serves the millivolt types too. They share the instance layout and differ from the standard
    // inputs in descriptors and defaults, not in how requests are handled.
    StandardInput *b = static_cast<StandardInput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogInputCode, "INPUT %d"); break;
    case BlockRequestConfigure:
        // Two 16-bit items and seven floats, with no unit, correction or cold junction as in the
        // universal input.
        put(r, b->enab);
        put(r, b->inpT);
        for (float v : {b->errV, b->tFil, b->bFil, b->fvMin, b->fvMax, b->pvMin, b->pvMax})
            putFloat(r, v);
        break;
    case BlockRequestStatus: readAnalogInput(r, b->enab == 1, b->errV, b->valid, b->y1); break;
    default: break;
    }
}

// ---- analog outputs and counters ----

std::uint8_t statusPair(BlockRequest *r)
{
    // Both items are fetched into variables first. With the calls inside the condition, a non-zero
    // first status would skip the second read and leave its item for the next reader.
    const int s1 = get(r);
    const int s2 = get(r);
    return s1 == 0 && s2 == 0;
}

void analogOutputRequest(void *p, BlockRequest *r)
{
    AnalogOutput *b = static_cast<AnalogOutput *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 1, AnalogOutputCode, "OUTPUT %d"); break;
    case BlockRequestConfigure:
        // The output type goes first, then the four scaling floats in the order they have in the
        // instance.
        put(r, b->outT);
        for (float v : {b->fvMin, b->fvMax, b->pvMin, b->pvMax})
            putFloat(r, v);
        break;
    case BlockRequestStatus: b->valid = statusPair(r); break;
    // The input is sampled when the service asks for data, so the value sent is the one present at
    // that moment.
    case BlockRequestData: putFloat(r, inputFloat(b->x1)); break;
    default: break;
    }
}

void counterRequest(void *p, BlockRequest *r)
{
    Counter *b = static_cast<Counter *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: describeChannel(r, b->header.typeId, 2, AnalogInputCode, "COUNTER %d"); break;
    case BlockRequestConfigure:
        put(r, b->inpT);
        putFloat(r, b->rv);
        putFloat(r, b->time);
        break;
    case BlockRequestStatus:
        // The status pair precedes the value and has to be read first. Unlike the analog inputs,
        // the counter has no fault value: y1 takes the received number even when valid becomes 0.
        b->valid = statusPair(r);
        b->y1 = msgGetFloat(r->data, r->length);
        break;
    case BlockRequestData:
        // Four control bytes, each as its own 16-bit item, then the set value as a float.
        for (BlockHandle d : {b->direction, b->disable, b->reset, b->set})
            put(r, byteAt(d));
        putFloat(r, inputFloat(b->setValue));
        break;
    default: break;
    }
}

// ---- DIO6 ----

void dio6Request(void *p, BlockRequest *r)
{
    Dio6 *b = static_cast<Dio6 *>(p);
    switch (r->kind) {
    case BlockRequestRegister: put(r, ServiceFieldbus); break;
    case BlockRequestDescribe: {
        // The module number from the table also selects the block of six channel numbers used in
        // the names below.
        const CardModule &m = cardModule(b->header.typeId);
        msgPutHeader2(r, m.objectClass, 1, 1, 0, "");
        msgPutNamedItem(r, StatusCode, "");
        // Each channel takes two items under the same name, its status and its value; with the
        // module status in front that makes 13 items.
        for (int k = 1; k <= 6; ++k) {
            char name[32];
            // Numbers run on over the modules: the third channel of module 2 is 3 + 6 * 1 = 9,
            // giving "DIGITAL 2 No. 9".
            std::snprintf(name, sizeof name, "DIGITAL %d No. %d", int(m.channel), k + 6 * (m.channel - 1));
            msgPutNamedItem(r, StatusCode, name);
            msgPutNamedItem(r, b->mode[k - 1] == 1 ? DigitalPointCode : DigitalInputCode, name);
        }
        break;
    }
    case BlockRequestConfigure:
        // Here the direction goes out as 1 or 0, while DINPOUT sends the item codes.
        for (std::int16_t mode : b->mode)
            put(r, mode == 1 ? 1 : 0);
        break;
    case BlockRequestStatus:
        // Validity depends on the module's status item alone.
        b->valid = get(r) == 0;
        // Each channel sends its status before its value. The bare read steps over that status;
        // without it the first value would be taken from a status item.
        for (std::uint8_t &z : b->z) {
            get(r);
            // Any non-zero item becomes 1, so the outputs hold just 0 or 1.
            z = get(r) != 0;
        }
        break;
    case BlockRequestData:
        for (BlockHandle d : b->d)
            put(r, byteAt(d));
        break;
    default: break;
    }
}

// ---- the universal input's parameter logic ----

struct Range {
    // Both ends belong to the range: a value equal to a limit is left alone.
    float min, max;
};

// The sensor range of a type in a unit (1 = degF).
Range sensorRange(int type, int unit)
{
    // Any unit other than 1 gets the degC limits. The degF figures are the same limits converted,
    // so for type 16 -196 becomes -196 * 1.8 + 32 = -320.8.
    const bool f = unit == 1;
    switch (type) {
    case 5:
    case 6: return f ? Range{-328, 1562} : Range{-200, 850};
    case 7:
    case 8: return f ? Range{-76, 572} : Range{-60, 300};
    case 9: return f ? Range{-58, 257} : Range{-50, 125};
    case 13: return f ? Range{-328, 1652} : Range{-200, 900};
    case 14: return f ? Range{-346, 2192} : Range{-210, 1200};
    case 15: return f ? Range{-454, 2498} : Range{-270, 1370};
    case 16: return f ? Range{-320.8f, 2372} : Range{-196, 1300};
    case 17:
    case 18: return f ? Range{-58, 3200} : Range{-50, 1760};
    case 19: return f ? Range{-454, 752} : Range{-270, 400};
    case 20: return f ? Range{-454, 1832} : Range{-270, 1000};
    case 21: return f ? Range{77, 3308} : Range{25, 1820};
    case 22: return f ? Range{32, 4172} : Range{0, 2300};
    // Types without a sensor range of their own get the wide limits. The defaults start here with
    // type 0, so the scaling defaults of -30000 and 30000 are within range.
    default: return Range{-30000, 30000};
    }
}

// Supplies the limits of the parameters flagged with Lim. They are worked out from the type and
// unit now in the instance, so they move as soon as either one changes.
void sensorLimits(void *p, float *min, float *max)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    const Range range = sensorRange(b->inpT, b->unit);
    *min = range.min;
    *max = range.max;
}

// Runs when inpT already holds the new type; the old one is not needed. It draws the dependent
// values into the new sensor range, so that none of them lies outside the limits sensorLimits
// reports.
void inputTypeChanged(void *p, const void *)
{
    UniversalInput *b = static_cast<UniversalInput *>(p);
    const Range range = sensorRange(b->inpT, b->unit);
    // Going from type 0 to type 5 in degC turns -30000 into -200 and 30000 into 850. The cut is
    // final: switching back to type 0 does not bring the wider values back. The offset is left
    // out, as it has fixed limits instead of the sensor's.
    for (float *v : {&b->errV, &b->tcTemp, &b->fvMin, &b->fvMax, &b->pvMin, &b->pvMax}) {
        if (*v > range.max)
            *v = range.max;
        if (*v < range.min)
            *v = range.min;
    }
}

void unitChanged(void *p, const void *oldValue)
{
    UniversalInput *b = static_cast<UniversalInput *>(p);
    std::int16_t before;
    // The old value arrives as an untyped pointer; copying it makes no assumption about its
    // alignment.
    std::memcpy(&before, oldValue, sizeof before);
    // The instance already holds the new unit. Writing the same unit again must not convert a
    // second time, and a unit other than 0 or 1 has no conversion.
    if (before == b->unit || (b->unit != 0 && b->unit != 1))
        return;
    const bool toFahrenheit = b->unit == 1;
    // The sensor limits convert by the same formula, so a fault value of 850 for type 5 becomes
    // 850 * 1.8 + 32 = 1562, again the upper limit.
    for (float *v : {&b->errV, &b->offs, &b->tcTemp, &b->fvMin, &b->fvMax, &b->pvMin, &b->pvMax})
        *v = toFahrenheit ? *v * 1.8f + 32.0f : (*v - 32.0f) * 5.0f / 9.0f;
}

// Types 13 to 22 are the ones for which the cold junction settings are shown.
bool thermocouple(int type) { return type >= 13 && type <= 22; }

// Visibility functions write 1 to hide and 0 to show. They affect the display only; hidden values
// are still sent in the configuration.
void hideUniversal(void *p, char *hidden) { *hidden = static_cast<UniversalInput *>(p)->enab != 1; }
// The unit is shown for types 5 to 9 and 13 to 22, exactly those with a range of their own in
// sensorRange. A new sensor type has to be added in both places.
void hideUniversalUnit(void *p, char *hidden)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    *hidden = b->enab != 1 || !((b->inpT >= 5 && b->inpT <= 9) || thermocouple(b->inpT));
}
void hideColdJunctionFunction(void *p, char *hidden)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    *hidden = b->enab != 1 || !thermocouple(b->inpT);
}
// The fixed temperature matters only with cold junction function 2, so it needs an enabled
// channel, a thermocouple type and that choice.
void hideColdJunctionTemperature(void *p, char *hidden)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    *hidden = b->enab != 1 || !thermocouple(b->inpT) || b->tcFunc != 2;
}
// Correction 1 shows the offset and correction 2 the four scaling values, so the two groups are
// never visible together; with correction 0 both are hidden.
void hideOffset(void *p, char *hidden)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    *hidden = b->enab != 1 || b->corr != 1;
}
void hideScaling(void *p, char *hidden)
{
    const UniversalInput *b = static_cast<UniversalInput *>(p);
    *hidden = b->enab != 1 || b->corr != 2;
}
void hideStandard(void *p, char *hidden) { *hidden = static_cast<StandardInput *>(p)->enab != 1; }
// Used for the type of the millivolt inputs: the parameter keeps its place in the instance and in
// the configure message but is not offered for editing.
void hideAlways(void *, char *hidden) { *hidden = 1; }
// The reset value and the measuring time exclude each other: type 1 shows the time, any other type
// the reset value.
void hideInFrequencyMode(void *p, char *hidden) { *hidden = static_cast<Counter *>(p)->inpT == 1; }
void hideUnlessFrequencyMode(void *p, char *hidden) { *hidden = static_cast<Counter *>(p)->inpT != 1; }

// ---- descriptors and defaults (text ids are the catalog's) ----

enum FloatPair { FpNone, FpBrightness, FpFilter, FpWide, FpFilterTime, FpFilterBand, FpField, FpMillivolt, FpReset,
                 FpMeasure };
enum ShortPair { SpNone, SpStatus };
// These lists have no "none" entry, so 0 is a real index. A descriptor with 0 in such a place uses
// it only if the matching flag Lim, Chg or Vis is set.
enum LimitFunction { LfSensor };
enum OnChange { OcInputType, OcUnit };
enum Visibility { HideUniversal, HideUnit, HideTcFunction, HideTcTemperature, HideOffset, HideScaling, HideStandard,
                  HideAlways, HideReset, HideMeasure };
// In the order of the ranges in enumStarts.
enum Enumeration { EnCorrection, EnChannel, EnDirection, EnFalseTrue, EnUnit, EnModeRelais, EnSlot, EnColdJunction,
                   EnAoutType, EnCounterType, EnNormType, EnAinType };

// A value descriptor holds offset, flags, enumeration, limits, change function, visibility
// function and text id. The parameters start at 16, right after the header. Text ids 1 to 49
// belong to the enumeration items, so the blocks begin at 50.
constexpr BlockValueDescriptor systemParameters[] = {{16, FloatParameter, 0, FpBrightness, 0, 0, 50}};
constexpr float systemDefaults[] = {100.0f};
constexpr BlockPinDescriptor ledInputs[] = {{16, BoolInput, 51}, {20, BoolInput, 52}};
constexpr BlockPinDescriptor keyOutputs[] = {{16, BoolOutput, 53}, {17, BoolOutput, 54}, {18, BoolOutput, 55}, {19, BoolOutput, 56}};
constexpr BlockPinDescriptor clockOutputs[] = {{16, FloatOutput, 57}, {20, FloatOutput, 58}, {24, FloatOutput, 59},
                                               {28, FloatOutput, 60}, {32, FloatOutput, 61}, {36, FloatOutput, 62}};
constexpr BlockValueDescriptor relaisParameters[] = {{16, EnumParameter, EnModeRelais, 0, 0, 0, 63},
                                                     {18, EnumParameter, EnModeRelais, 0, 0, 0, 64},
                                                     {20, EnumParameter, EnModeRelais, 0, 0, 0, 65},
                                                     {22, EnumParameter, EnModeRelais, 0, 0, 0, 66}};
constexpr BlockPinDescriptor relaisInputs[] = {{24, BoolInput, 67}, {28, BoolInput, 68}, {32, BoolInput, 69}, {36, BoolInput, 70}};
// Shared by the relays, which use four of the values, and by DINPOUT and DIO6, which use six. It
// must not get shorter than the longest user.
constexpr std::int16_t zeroDefaults[6] = {};
constexpr BlockPinDescriptor frontUsbInputs[] = {{16, BoolInput, 71}};
constexpr BlockPinDescriptor frontUsbOutputs[] = {{20, BoolOutput, 72}};

// Six 16-bit modes fill bytes 16 to 27; t is the text id of the first one.
#define MODE_PARAMETERS(t)                                                                                           \
    {16, EnumParameter, EnDirection, 0, 0, 0, t}, {18, EnumParameter, EnDirection, 0, 0, 0, t + 1},                  \
        {20, EnumParameter, EnDirection, 0, 0, 0, t + 2}, {22, EnumParameter, EnDirection, 0, 0, 0, t + 3},          \
        {24, EnumParameter, EnDirection, 0, 0, 0, t + 4}, {26, EnumParameter, EnDirection, 0, 0, 0, t + 5}
// Six handles of 4 bytes follow the modes, at 28 to 51, so the output bytes can start at 52.
#define SIX_INPUTS(t)                                                                                                \
    {28, BoolInput, t}, {32, BoolInput, t + 1}, {36, BoolInput, t + 2}, {40, BoolInput, t + 3}, {44, BoolInput, t + 4}, \
        {48, BoolInput, t + 5}
#define DINPOUT_TABLES(name, t)                                                                                      \
    constexpr BlockValueDescriptor name##Parameters[] = {MODE_PARAMETERS(t)};                                        \
    constexpr BlockPinDescriptor name##Inputs[] = {SIX_INPUTS(t + 6)};                                               \
    constexpr BlockPinDescriptor name##Outputs[] = {{52, BoolOutput, t + 12}, {53, BoolOutput, t + 13},              \
                                                    {54, BoolOutput, t + 14}, {55, BoolOutput, t + 15},              \
                                                    {56, BoolOutput, t + 16}, {57, BoolOutput, t + 17}};
// Each argument is the first text id of a block, and the ids run on without gaps. DINPOUT uses 6 +
// 6 + 6 = 18, so A has 73 to 90 and B starts at 91. Another parameter in one of these macros would
// run into the ids of the next block.
DINPOUT_TABLES(dinpoutA, 73)
DINPOUT_TABLES(dinpoutB, 91)
#undef DINPOUT_TABLES

#define DIO6_TABLES(name, t)                                                                                         \
    constexpr BlockValueDescriptor name##Parameters[] = {MODE_PARAMETERS(t)};                                        \
    constexpr BlockPinDescriptor name##Inputs[] = {SIX_INPUTS(t + 6)};                                               \
    constexpr BlockPinDescriptor name##Outputs[] = {{52, BoolOutput, t + 12}, {53, BoolOutput, t + 13},              \
                                                    {54, BoolOutput, t + 14}, {55, BoolOutput, t + 15},              \
                                                    {56, BoolOutput, t + 16}, {57, BoolOutput, t + 17},              \
                                                    {58, BoolOutput, t + 18}};
DIO6_TABLES(dio6A1, 345)
DIO6_TABLES(dio6A2, 364)
DIO6_TABLES(dio6A3, 383)
DIO6_TABLES(dio6B1, 402)
DIO6_TABLES(dio6B2, 421)
DIO6_TABLES(dio6B3, 440)
#undef DIO6_TABLES
#undef MODE_PARAMETERS
#undef SIX_INPUTS

#define UNIVERSAL_TABLES(name, t)                                                                                    \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnFalseTrue, 0, 0, 0, t},                                                                \
        {18, EnumParameter | Chg | Vis, EnAinType, 0, OcInputType, HideUniversal, t + 1},                            \
        {20, EnumParameter | Chg | Vis, EnUnit, 0, OcUnit, HideUnit, t + 2},                                         \
        {22, EnumParameter | Vis, EnCorrection, 0, 0, HideUniversal, t + 3},                                         \
        {24, EnumParameter | Vis, EnColdJunction, 0, 0, HideTcFunction, t + 4},                                      \
        {28, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HideUniversal, t + 5},                                   \
        {32, FloatParameter | dec(1) | Vis, 0, FpFilter, 0, HideUniversal, t + 6},                                   \
        {36, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideUniversal, t + 7},                             \
        {40, FloatParameter | dec(3) | Vis, 0, FpWide, 0, HideOffset, t + 8},                                        \
        {44, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideTcTemperature, t + 9},                         \
        {48, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideScaling, t + 10},                              \
        {52, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideScaling, t + 11},                              \
        {56, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideScaling, t + 12},                              \
        {60, FloatParameter | dec(3) | Lim | Vis, 0, LfSensor, 0, HideScaling, t + 13}};                             \
    constexpr BlockValueDescriptor name##Variables[] = {{64, ShortVariable, 0, SpStatus, 0, 0, t + 14}};             \
    constexpr BlockPinDescriptor name##Outputs[] = {{66, BoolOutput, t + 15}, {68, FloatOutput, t + 16}};
UNIVERSAL_TABLES(universalA1, 109)
UNIVERSAL_TABLES(universalA3, 126)
UNIVERSAL_TABLES(universalB1, 191)
UNIVERSAL_TABLES(universalB3, 208)
#undef UNIVERSAL_TABLES

#define STANDARD_TABLES(name, t, typeHide, field)                                                                    \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnFalseTrue, 0, 0, 0, t},                                                                \
        {18, EnumParameter | Vis, EnNormType, 0, 0, typeHide, t + 1},                                                \
        {20, FloatParameter | dec(1) | Vis, 0, FpFilterTime, 0, HideStandard, t + 2},                                \
        {24, FloatParameter | dec(1) | Vis, 0, FpFilterBand, 0, HideStandard, t + 3},                                \
        {28, FloatParameter | dec(3) | Vis, 0, FpWide, 0, HideStandard, t + 4},                                      \
        {32, FloatParameter | dec(3) | Vis, 0, field, 0, HideStandard, t + 5},                                       \
        {36, FloatParameter | dec(3) | Vis, 0, field, 0, HideStandard, t + 6},                                       \
        {40, FloatParameter | dec(3) | Vis, 0, FpWide, 0, HideStandard, t + 7},                                      \
        {44, FloatParameter | dec(3) | Vis, 0, FpWide, 0, HideStandard, t + 8}};                                     \
    constexpr BlockValueDescriptor name##Variables[] = {{48, ShortVariable, 0, SpStatus, 0, 0, t + 9}};              \
    constexpr BlockPinDescriptor name##Outputs[] = {{50, BoolOutput, t + 10}, {52, FloatOutput, t + 11}};
STANDARD_TABLES(standardA2, 143, HideStandard, FpField)
STANDARD_TABLES(standardA4, 155, HideStandard, FpField)
STANDARD_TABLES(standardB2, 225, HideStandard, FpField)
STANDARD_TABLES(standardB4, 237, HideStandard, FpField)
STANDARD_TABLES(millivoltA2, 167, HideAlways, FpMillivolt)
STANDARD_TABLES(millivoltA4, 179, HideAlways, FpMillivolt)
STANDARD_TABLES(millivoltB2, 249, HideAlways, FpMillivolt)
STANDARD_TABLES(millivoltB4, 261, HideAlways, FpMillivolt)
#undef STANDARD_TABLES

#define AOUT_TABLES(name, t)                                                                                         \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnAoutType, 0, 0, 0, t}, {20, FloatParameter | dec(3), 0, FpField, 0, 0, t + 1},         \
        {24, FloatParameter | dec(3), 0, FpField, 0, 0, t + 2}, {28, FloatParameter, 0, FpWide, 0, 0, t + 3},        \
        {32, FloatParameter, 0, FpWide, 0, 0, t + 4}};                                                               \
    constexpr BlockValueDescriptor name##Variables[] = {{36, ShortVariable, 0, SpStatus, 0, 0, t + 5}};              \
    constexpr BlockPinDescriptor name##Inputs[] = {{40, FloatInput, t + 6}};                                         \
    constexpr BlockPinDescriptor name##Outputs[] = {{44, BoolOutput, t + 7}};
AOUT_TABLES(aoutA1, 273)
AOUT_TABLES(aoutA2, 281)
AOUT_TABLES(aoutB1, 289)
AOUT_TABLES(aoutB2, 297)
#undef AOUT_TABLES

#define COUNTER_TABLES(name, t)                                                                                      \
    constexpr BlockValueDescriptor name##Parameters[] = {                                                            \
        {16, EnumParameter, EnCounterType, 0, 0, 0, t},                                                              \
        {20, FloatParameter | Vis, 0, FpReset, 0, HideReset, t + 1},                                                 \
        {24, FloatParameter | dec(1) | Vis, 0, FpMeasure, 0, HideMeasure, t + 2}};                                   \
    constexpr BlockPinDescriptor name##Inputs[] = {{28, BoolInput, t + 3}, {32, BoolInput, t + 4},                   \
                                                   {36, BoolInput, t + 5}, {40, BoolInput, t + 6},                   \
                                                   {44, FloatInput, t + 7}};                                         \
    constexpr BlockPinDescriptor name##Outputs[] = {{48, BoolOutput, t + 8}, {52, FloatOutput, t + 9}};
COUNTER_TABLES(counterA1, 305)
COUNTER_TABLES(counterA2, 315)
COUNTER_TABLES(counterB1, 325)
COUNTER_TABLES(counterB2, 335)
COUNTER_TABLES(counter2A1, 459)
COUNTER_TABLES(counter2A2, 469)
COUNTER_TABLES(counter2A3, 479)
COUNTER_TABLES(counter2B1, 489)
COUNTER_TABLES(counter2B2, 499)
COUNTER_TABLES(counter2B3, 509)
#undef COUNTER_TABLES

#pragma pack(push, 4)
struct UniversalDefaults {
    // These structs mirror the parameter part of an instance from offset 16 on, so a field moved
    // here must also move in the instance and in the descriptors.
    std::int16_t enab, inpT, unit, corr, tcFunc;
    // Five 16-bit values end at byte 26 of the instance; the gap brings the first float to 28, the
    // offset its descriptor names.
    std::uint8_t gap[2];
    float tFil, bFil, errV, offs, tcTemp, fvMin, fvMax, pvMin, pvMax;
};
struct StandardDefaults {
    std::int16_t enab, inpT;
    float tFil, bFil, errV, fvMin, fvMax, pvMin, pvMax;
};
struct AnalogOutputDefaults {
    std::int16_t outT;
    std::uint8_t gap[2];
    float fvMin, fvMax, pvMin, pvMax;
};
struct CounterDefaults {
    std::int16_t inpT;
    std::uint8_t gap[2];
    float rv, time;
};
#pragma pack(pop)
// Enabled, type 0, degC, offset correction with an offset of 0, and scaling limits as wide as type
// 0 allows.
constexpr UniversalDefaults universalDefaults = {1, 0, 0, 1, 1, {0, 0}, 0.5f, 0.5f, 850.0f, 0, 0,
                                                 -30000.0f, 30000.0f, -30000.0f, 30000.0f};
constexpr StandardDefaults standardDefaults = {1, 3, 0.5f, 5.0f, 0, 0, 20.0f, 0, 20.0f};
// The field range of 0 to 1500 fits the millivolt limits of -200 to 1800; it would break the -30
// to 30 of the standard inputs.
constexpr StandardDefaults millivoltDefaults = {1, 3, 0.5f, 5.0f, 0, 0, 1500.0f, 0, 1500.0f};
constexpr AnalogOutputDefaults analogOutputDefaults = {1, {0, 0}, 0, 20.0f, 0, 20.0f};
constexpr CounterDefaults counterDefaults = {0, {0, 0}, 0, 1.0f};

// The last number counts the parameter bytes without gaps: 5 * 2 + 9 * 4 = 46, although the
// defaults struct takes 48. It has to change together with the parameter list.
#define UNIVERSAL(name, id)                                                                                          \
    {noFunction, noFunction, universalRequest, name##Parameters, name##Variables, nullptr, name##Outputs,            \
     &universalDefaults, id, 14, 1, 0, 2, sizeof(UniversalInput), 46}
// The defaults are an argument because standard and millivolt inputs differ there. 2 * 2 + 7 * 4 =
// 32 bytes, here without a gap.
#define STANDARD(name, id, defaults)                                                                                 \
    {noFunction, noFunction, standardRequest, name##Parameters, name##Variables, nullptr, name##Outputs, &defaults,  \
     id, 9, 1, 0, 2, sizeof(StandardInput), 32}
#define AOUT(name, id)                                                                                               \
    {noFunction, noFunction, analogOutputRequest, name##Parameters, name##Variables, name##Inputs, name##Outputs,    \
     &analogOutputDefaults, id, 5, 1, 1, 1, sizeof(AnalogOutput), 18}
// Three parameters with 2 + 4 + 4 = 10 bytes, no variables, five inputs and two outputs.
#define COUNTER(name, id)                                                                                            \
    {noFunction, noFunction, counterRequest, name##Parameters, nullptr, name##Inputs, name##Outputs,                 \
     &counterDefaults, id, 3, 0, 5, 2, sizeof(Counter), 10}
#define DIO6(name, id)                                                                                               \
    {noFunction, noFunction, dio6Request, name##Parameters, nullptr, name##Inputs, name##Outputs, zeroDefaults, id,  \
     6, 0, 6, 7, sizeof(Dio6), 12}
// One row per block type, with ids in rising order. The handlers tell the types of a family apart
// by the id in the instance header, so rows sharing a handler differ mainly in id and text tables.
const BlockTypeEntry types[] = {
    {noFunction, noFunction, noRequest, systemParameters, nullptr, nullptr, nullptr, systemDefaults, 401, 1, 0, 0, 0,
     sizeof(System), 4},
    {noFunction, noFunction, ledRequest, nullptr, nullptr, ledInputs, nullptr, nullptr, 9101, 0, 0, 2, 0, sizeof(Led), 0},
    {noFunction, noFunction, keyRequest, nullptr, nullptr, nullptr, keyOutputs, nullptr, 9102, 0, 0, 0, 4, sizeof(Key), 0},
    {noFunction, clockCycle, noRequest, nullptr, nullptr, nullptr, clockOutputs, nullptr, 9103, 0, 0, 0, 6, sizeof(Clock), 0},
    {noFunction, noFunction, relaisRequest, relaisParameters, nullptr, relaisInputs, nullptr, zeroDefaults, 9104, 4,
     0, 4, 0, sizeof(Relais), 8},
    {frontUsbInit, frontUsbCycle, noRequest, nullptr, nullptr, frontUsbInputs, frontUsbOutputs, nullptr, 9105, 0, 0,
     1, 1, sizeof(FrontUsb), 0},
    {noFunction, noFunction, dinpoutRequest, dinpoutAParameters, nullptr, dinpoutAInputs, dinpoutAOutputs,
     zeroDefaults, 9108, 6, 0, 6, 6, sizeof(DigitalInOut), 12},
    {noFunction, noFunction, dinpoutRequest, dinpoutBParameters, nullptr, dinpoutBInputs, dinpoutBOutputs,
     zeroDefaults, 9109, 6, 0, 6, 6, sizeof(DigitalInOut), 12},
    UNIVERSAL(universalA1, 9111),
    UNIVERSAL(universalA3, 9112),
    STANDARD(standardA2, 9113, standardDefaults),
    STANDARD(standardA4, 9114, standardDefaults),
    STANDARD(millivoltA2, 9115, millivoltDefaults),
    STANDARD(millivoltA4, 9116, millivoltDefaults),
    UNIVERSAL(universalB1, 9121),
    UNIVERSAL(universalB3, 9122),
    STANDARD(standardB2, 9123, standardDefaults),
    STANDARD(standardB4, 9124, standardDefaults),
    STANDARD(millivoltB2, 9125, millivoltDefaults),
    STANDARD(millivoltB4, 9126, millivoltDefaults),
    AOUT(aoutA1, 9131),
    AOUT(aoutA2, 9132),
    AOUT(aoutB1, 9141),
    AOUT(aoutB2, 9142),
    COUNTER(counterA1, 9151),
    COUNTER(counterA2, 9152),
    COUNTER(counterB1, 9161),
    COUNTER(counterB2, 9162),
    DIO6(dio6A1, 9171),
    DIO6(dio6A2, 9172),
    DIO6(dio6A3, 9173),
    DIO6(dio6B1, 9175),
    DIO6(dio6B2, 9176),
    DIO6(dio6B3, 9177),
    COUNTER(counter2A1, 9181),
    COUNTER(counter2A2, 9182),
    COUNTER(counter2A3, 9183),
    COUNTER(counter2B1, 9185),
    COUNTER(counter2B2, 9186),
    COUNTER(counter2B3, 9187),
};
#undef UNIVERSAL
#undef STANDARD
#undef AOUT
#undef COUNTER
#undef DIO6
// Catches a row lost or added by accident; it cannot notice a wrong id or a wrong table in a row.
static_assert(sizeof(types) / sizeof(types[0]) == 40);

const BlockShortPair shortPairs[] = {{0, 0}, {0, 32767}};
// In the order of FloatPair. Entry 0 is the filler for parameters without limits of their own.
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f},      {1.0f, 100.0f},   {0.0f, 999.9f},          {-30000.0f, 30000.0f},
                                     {0.0f, 1000.0f},   {0.0f, 10000.0f}, {-30.0f, 30.0f},         {-200.0f, 1800.0f},
                                     {-100000.0f, 100000.0f}, {0.1f, 20.0f}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockLimitFunction limitFunctions[] = {sensorLimits};
// The position is what OcInputType and OcUnit refer to; swapped, a change of unit would clamp the
// values instead of converting them.
const BlockOnChangeFunction onChange[] = {inputTypeChanged, unitChanged};
const BlockVisibilityFunction visibility[] = {hideUniversal, hideUniversalUnit, hideColdJunctionFunction,
                                              hideColdJunctionTemperature, hideOffset, hideScaling, hideStandard,
                                              hideAlways, hideInFrequencyMode, hideUnlessFrequencyMode};
const BlockLimitTable limits = {limitFunctions, onChange, visibility, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration n covers the items from start n up to, but not including, start n + 1. Cold junction
// is number 7, from 15 to before 18, which gives three items. The closing 49 ends the last
// enumeration.
const std::uint16_t enumStarts[] = {0, 3, 5, 7, 9, 11, 13, 15, 18, 20, 22, 26, 49};
// Each item is a stored value and its text id. Values need not start at 0, as Channel shows, while
// the text ids simply count up from 1.
const BlockEnumItem enumItems[] = {
    {0, 1},  {1, 2},  {2, 3},           // AIN_KorrekturVerfahren
    {1, 4},  {2, 5},                    // Channel
    {0, 6},  {1, 7},                    // DigitalDirection
    {0, 8},  {1, 9},                    // ENUM_FALSE_TRUE
    {0, 10}, {1, 11},                   // ENUM_TemperatureUnit
    {0, 12}, {1, 13},                   // ModeRelais
    {1, 14}, {2, 15},                   // Slot
    {0, 16}, {1, 17}, {2, 18},          // TC_ColdjunctionFunction
    {0, 19}, {1, 20},                   // ZK207_AoutTyp
    {0, 21}, {1, 22},                   // ZK27_CounterTyp
    {0, 23}, {1, 24}, {2, 25}, {3, 26}, // ZK27_Normsignal_AinTyp
    {0, 27},  {1, 28},  {2, 29},  {3, 30},  {4, 31},  {5, 32},  {6, 33},  {7, 34},  {8, 35},  {9, 36},  {10, 37},
    {11, 38}, {12, 39}, {13, 40}, {14, 41}, {15, 42}, {16, 43}, {17, 44}, {18, 45}, {19, 46}, {20, 47}, {21, 48},
    {22, 49}, // ZK27_Universal_AinTyp
};
// Ties the item count to the closing entry of enumStarts. A new item also shifts the starts of the
// enumerations after it.
static_assert(sizeof(enumItems) / sizeof(enumItems[0]) == 49);
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// Placed outside the unnamed namespace so that what the macros define can be seen by the loader,
// while the tables themselves stay local to the library source.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
