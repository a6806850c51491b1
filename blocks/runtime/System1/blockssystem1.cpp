// The system blocks' type ids 9995 to 9999 with BlocksSystem's parameter and
// pin layout and no behaviour: for devices whose settings the block program
// does not touch. No check, change or visibility functions.

#include "systemtables.h"

using namespace systemtables;

namespace {

// Fills both the init and the cycle slot of each entry in types, so there is a callable function
// in those slots that leaves the instance as it is.
void noFunction(void *) {}
void noRequest(void *, BlockRequest *) {}

// The fourth number picks a pair from floatPairs: pair 1 limits this value to 0 to 100. The last
// number runs on through all descriptors below, from 46 here to 69.
const BlockValueDescriptor displayParameters[] = {{16, FloatParameter, 0, 1, 0, 0, 46}};

// Each text starts 64 bytes after the one before it (18, 82, 146, 210), which puts the output byte
// at 274. The last column counts up from t: 47 gives 47 to 51 and leaves 52 for the output.
#define ETH_PORT_PARAMETERS(t)                                                                                     \
    {                                                                                                              \
        {16, EnumParameter, EnumDhcp, 0, 0, 0, t}, {18, TextParameter | dec(1), 0, 0, 0, 0, t + 1},               \
            {82, TextParameter | dec(1), 0, 0, 0, 0, t + 2}, {146, TextParameter | dec(1), 0, 0, 0, 0, t + 3},   \
            {210, TextParameter | dec(1), 0, 0, 0, 0, t + 4},                                                     \
    }
const BlockValueDescriptor ethPortBParameters[] = ETH_PORT_PARAMETERS(47);
const BlockValueDescriptor ethPortAParameters[] = ETH_PORT_PARAMETERS(53);
const BlockPinDescriptor ethPortBOutputs[] = {{274, ByteOutput, 52}};
const BlockPinDescriptor ethPortAOutputs[] = {{274, ByteOutput, 58}};
const EthPortImage ethPortBDefaults = ethPortImage(1, "192.168.1.18");
const EthPortImage ethPortADefaults = ethPortImage(0, "192.168.1.17");

// Two 2-byte enums at 16 and 18, then texts 64 bytes apart. The last one ends at 148 + 64 = 212,
// which is 196 bytes after the block starts at 16.
const BlockValueDescriptor timeZoneParameters[] = {
    {16, EnumParameter, EnumTimezone, 0, 0, 0, 59}, {18, EnumParameter, EnumTimemode, 0, 0, 0, 60},
    {20, TextParameter | dec(2), 0, 0, 0, 0, 61},   {84, TextParameter | dec(3), 0, 0, 0, 0, 62},
    {148, TextParameter | dec(1), 0, 0, 0, 0, 63},
};
const TimeZoneImage timeZoneDefaults = timeZoneImage("pool.ntp.org");

const BlockPinDescriptor cardInfoInputs[] = {{16, FloatInput, 64}};
// The byte at 20 is followed by three unused bytes, so that the first float sits on a multiple of
// 4.
const BlockPinDescriptor cardInfoOutputs[] = {
    {20, ByteOutput, 65}, {24, FloatOutput, 66}, {28, FloatOutput, 67}, {32, FloatOutput, 68}, {36, FloatOutput, 69}};

const float displayDefault = 100.0f;

// The four numbers after the type id include the lengths of the arrays named before it: parameters
// first, inputs third, outputs fourth. The pointers carry no length, so an added descriptor needs
// its count raised here too.
const BlockTypeEntry types[] = {
    {noFunction, noFunction, noRequest, displayParameters, nullptr, nullptr, nullptr, &displayDefault, 9995, 1, 0, 0,
     0, sizeof(DisplayInstance), 4},
    {noFunction, noFunction, noRequest, ethPortBParameters, nullptr, nullptr, ethPortBOutputs, &ethPortBDefaults,
     9996, 5, 0, 0, 1, sizeof(EthPortInstance), EthPortImageSize},
    {noFunction, noFunction, noRequest, ethPortAParameters, nullptr, nullptr, ethPortAOutputs, &ethPortADefaults,
     9997, 5, 0, 0, 1, sizeof(EthPortInstance), EthPortImageSize},
    {noFunction, noFunction, noRequest, timeZoneParameters, nullptr, nullptr, nullptr, &timeZoneDefaults, 9998, 5, 0,
     0, 0, sizeof(TimeZoneInstance), TimeZoneImageSize},
    {noFunction, noFunction, noRequest, nullptr, nullptr, cardInfoInputs, cardInfoOutputs, nullptr, 9999, 0, 0, 1, 5,
     sizeof(CardInfoInstance), 0},
};

const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {1.0f, 100.0f}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// enumDHCP auto/manu, enumTM local/ntpIP, enumTZ its first four zones; the
// items keep BlocksSystem's text ids.
const std::uint16_t enumStarts[] = {0, 2, 4, 8};
// List i runs from enumStarts[i] up to, but not including, enumStarts[i + 1]: list 2 is items 4 to
// 7. Inserting an item shifts the starts of all later lists.
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 13}, {1, 14}, {2, 15}, {3, 16}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
