// EQUAL (42), LIMIT (44) and ALARML (301), and four types that are named
// only (40, 41, 43, 45) and do nothing.

#include "blockslimit.h"

#include <cstring>

namespace {

constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t StringParameter = BlockClassParameter | BlockTypeString;
constexpr std::uint16_t DiffParameter = BlockClassParameter | BlockTypeFloat | 3 << BlockFlagDecimalsShift;
constexpr std::uint16_t LimitParameter = BlockClassParameter | BlockTypeFloat | 1 << BlockFlagDecimalsShift;
constexpr std::uint16_t ShortVariable = BlockClassVariable | BlockTypeShort;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t ByteInput = BlockClassInput | BlockTypeByte;
constexpr std::uint16_t ByteOutput = BlockClassOutput | BlockTypeByte;

enum : std::int16_t { ParaDiff = 0, InputDiff = 1 };
enum : std::int16_t { Max = 0, Min = 1 };
enum : std::int16_t { No = 0, Yes = 1 };
enum : std::uint8_t { Cleared = 0, Unacknowledged = 1, Active = 2, Acknowledged = 3 };

void nothing(void *) {}
void noRequest(void *, BlockRequest *) {}

// ---- EQUAL ----

void equalCycle(void *p)
{
    EqualInstance *b = static_cast<EqualInstance *>(p);
    const float t = b->mode == InputDiff ? inputFloat(b->tolerance) : b->diff;
    const float a = inputFloat(b->x1);
    const float c = inputFloat(b->x2);
    std::uint8_t gt = 0, eq = 0, lt = 0;
    if (c - t <= a && a <= c + t)
        eq = 1;
    else if (a > c + t)
        gt = 1;
    else // below the band, or a value that is not a number
        lt = 1;
    b->gt = gt;
    b->eq = eq;
    b->lt = lt;
    b->le = std::uint8_t(eq | lt);
    b->ne = std::uint8_t(!eq);
    b->ge = std::uint8_t(eq | gt);
}

// ---- LIMIT ----

void limitCycle(void *p)
{
    LimitInstance *b = static_cast<LimitInstance *>(p);
    const float x = inputFloat(b->x);
    const float h = b->xsd;
    for (int i = 0; i < 8; ++i) {
        const float l = b->limit[i];
        if (b->mode[i] == Min) {
            if (x < l)
                b->z[i] = 1;
            else if (x >= l + h)
                b->z[i] = 0;
        } else {
            if (x > l)
                b->z[i] = 1;
            else if (x <= l - h)
                b->z[i] = 0;
        }
    }
}

// ---- ALARML ----

void appendEvent(AlarmListInstance *b, int alarm, std::uint8_t event)
{
    if (b->eventCount >= AlarmListSize) {
        std::memmove(&b->events[0], &b->events[1], sizeof(AlarmEvent) * (AlarmListSize - 1));
        b->eventCount = AlarmListSize - 1;
        ++b->dropped;
    }
    AlarmEvent &e = b->events[b->eventCount++];
    e.seconds = b->seconds;
    e.alarm = std::uint8_t(alarm);
    e.event = event;
    e.unused[0] = e.unused[1] = 0;
}

void alarmListCycle(void *p)
{
    AlarmListInstance *b = static_cast<AlarmListInstance *>(p);
    if (inputBool(b->reset))
        std::memset(b->state, 0, sizeof(AlarmListInstance) - offsetof(AlarmListInstance, state));
    b->milliseconds += blockSystemArea->cycleTime;
    if (b->milliseconds >= 1000) {
        ++b->seconds;
        b->milliseconds -= 1000;
    }
    b->za = 0;
    b->zq = 0;
    for (int n = 0; n < 4; ++n) {
        const std::uint8_t old = b->state[n];
        std::uint8_t state;
        if (inputBool(b->d[n])) {
            state = Active;
        } else if (b->quit[n]) {
            appendEvent(b, n, Acknowledged);
            state = Cleared;
        } else if (old == Active) {
            state = b->quitMode[n] == Yes ? Unacknowledged : Cleared;
        } else {
            state = old;
        }
        if (state != old) {
            b->state[n] = state;
            appendEvent(b, n, state);
        }
        if (state == Unacknowledged)
            b->zq = 1;
        if (state == Active)
            b->za = 1;
        b->stateValue[n] = state;
        b->quit[n] = 0;
        b->z[n] = state != Cleared;
    }
}

// ---- descriptors and defaults ----

// Text ids are those of the description library: its enumeration items take
// 1 to 6, its rows follow in catalog order.
constexpr BlockValueDescriptor equalParameters[] = {{16, EnumParameter, 1, 0, 0, 0, 7},
                                                    {20, DiffParameter, 0, 1, 0, 0, 8}};
constexpr BlockPinDescriptor equalInputs[] = {{28, FloatInput, 9}, {32, FloatInput, 10}, {36, FloatInput, 11}};
constexpr BlockPinDescriptor equalOutputs[] = {{40, ByteOutput, 12}, {41, ByteOutput, 13}, {42, ByteOutput, 14},
                                               {43, ByteOutput, 15}, {44, ByteOutput, 16}, {45, ByteOutput, 17}};

template <typename T, int Count>
struct Table {
    T d[Count];
};

constexpr Table<BlockValueDescriptor, 17> limitParameterTable()
{
    Table<BlockValueDescriptor, 17> t{};
    for (int i = 0; i < 8; ++i) {
        t.d[i] = {std::uint16_t(16 + 2 * i), EnumParameter, 2, 0, 0, 0, std::uint16_t(18 + i)};
        t.d[8 + i] = {std::uint16_t(32 + 4 * i), LimitParameter, 0, 2, 0, 0, std::uint16_t(26 + i)};
    }
    t.d[16] = {64, LimitParameter, 0, 2, 0, 0, 34};
    return t;
}
constexpr Table<BlockValueDescriptor, 17> limitParameters = limitParameterTable();
constexpr BlockPinDescriptor limitInputs[] = {{72, FloatInput, 35}};
constexpr Table<BlockPinDescriptor, 8> limitOutputTable()
{
    Table<BlockPinDescriptor, 8> t{};
    for (int i = 0; i < 8; ++i)
        t.d[i] = {std::uint16_t(76 + i), ByteOutput, std::uint16_t(36 + i)};
    return t;
}
constexpr Table<BlockPinDescriptor, 8> limitOutputs = limitOutputTable();

constexpr Table<BlockValueDescriptor, 8> alarmParameterTable()
{
    Table<BlockValueDescriptor, 8> t{};
    for (int i = 0; i < 4; ++i) {
        t.d[i] = {std::uint16_t(16 + 64 * i), StringParameter, 0, 0, 0, 0, std::uint16_t(44 + i)};
        t.d[4 + i] = {std::uint16_t(272 + 2 * i), EnumParameter, 0, 0, 0, 0, std::uint16_t(48 + i)};
    }
    return t;
}
constexpr Table<BlockValueDescriptor, 8> alarmParameters = alarmParameterTable();
constexpr Table<BlockValueDescriptor, 8> alarmVariableTable()
{
    Table<BlockValueDescriptor, 8> t{};
    for (int i = 0; i < 4; ++i) {
        t.d[i] = {std::uint16_t(280 + 2 * i), ShortVariable, 0, 1, 0, 0, std::uint16_t(52 + i)};
        t.d[4 + i] = {std::uint16_t(288 + 2 * i), ShortVariable, 0, 2, 0, 0, std::uint16_t(56 + i)};
    }
    return t;
}
constexpr Table<BlockValueDescriptor, 8> alarmVariables = alarmVariableTable();
constexpr BlockPinDescriptor alarmInputs[] = {{296, ByteInput, 60}, {300, ByteInput, 61}, {304, ByteInput, 62},
                                              {308, ByteInput, 63}, {312, ByteInput, 64}};
constexpr BlockPinDescriptor alarmOutputs[] = {{316, ByteOutput, 65}, {317, ByteOutput, 66}, {318, ByteOutput, 67},
                                               {319, ByteOutput, 68}, {320, ByteOutput, 69}, {321, ByteOutput, 70}};

// Default images span the whole parameter block, alignment gaps included.
constexpr std::uint8_t equalDefaults[8] = {};
constexpr std::uint8_t limitDefaults[52] = {};
constexpr struct {
    char text[4][BlockStringSize];
    std::int16_t quit[4];
} alarmDefaults = {{"Text 1", "Text 2", "Text 3", "Text 4"}, {0, 0, 0, 0}};
static_assert(sizeof(alarmDefaults) == 264);

const BlockTypeEntry types[] = {
    {nothing, nothing, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 40, 0, 0, 0, 0, 24, 0},
    {nothing, nothing, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 41, 0, 0, 0, 0, 24, 0},
    {nothing, equalCycle, noRequest, equalParameters, nullptr, equalInputs, equalOutputs, equalDefaults, 42, 2, 0,
     3, 6, sizeof(EqualInstance), 6},
    {nothing, nothing, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 43, 0, 0, 0, 0, 24, 0},
    {nothing, limitCycle, noRequest, limitParameters.d, nullptr, limitInputs, limitOutputs.d, limitDefaults, 44, 17,
     0, 1, 8, sizeof(LimitInstance), 52},
    {nothing, nothing, noRequest, nullptr, nullptr, nullptr, nullptr, nullptr, 45, 0, 0, 0, 0, 24, 0},
    {nothing, alarmListCycle, noRequest, alarmParameters.d, alarmVariables.d, alarmInputs, alarmOutputs,
     &alarmDefaults, 301, 8, 8, 5, 6, sizeof(AlarmListInstance), 264},
};

const BlockShortPair shortPairs[] = {{0, 0}, {0, 2}, {0, 1}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 999999.9f}, {-30000.0f, 999999.0f}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// 0 EnumNoYes, 1 EqualMode, 2 LimitSelect.
const std::uint16_t enumStarts[] = {0, 2, 4, 6};
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 5}, {1, 6}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
