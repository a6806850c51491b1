// SIN 80 ... ACOT 87: a trigonometric function or its inverse of a float
// input, in single precision as the device computes it.

#include "blockstrig.h"

#include <cmath>

namespace {

// Each cycle function reads its input, applies one trigonometric function and writes a cleaned
// result to y. The direct functions convert degrees to radians before the call, the inverse ones
// convert back after it. No cycle depends on an earlier one, so init and request have nothing to
// do, and the type table ties each cycle function to its type id.
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;

constexpr float FullTurn = 6.283185307179586f;
constexpr float HalfPi = 1.5707964f;
constexpr float Tiny = 1e-6f;
constexpr float Large = 1.5e37f;
constexpr float Huge = 0x1p122f; // about 5.3e36

// Every unit other than 0 counts as radians, so a 7 acts like a 1.
inline bool degrees(const TrigInstance *b) { return b->unit == 0; }
inline float angleIn(const TrigInstance *b, float x) { return degrees(b) ? x * FullTurn / 360.0f : x; }
inline float angleOut(const TrigInstance *b, float a) { return degrees(b) ? a * 360.0f / FullTurn : a; }
// NaN fails the comparison and passes through; -0 comes out as +0.
inline float dropTiny(float v) { return std::fabs(v) < Tiny ? 0.0f : v; }

inline float unitRange(float v)
{
    // In float, sin of 180 degrees is about -8.7e-8, which has to read as 0. NaN fails both range
    // tests and is returned unchanged.
    v = dropTiny(v);
    return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
}

// Tangent and cotangent near their poles: beyond 2^122 the value is taken
// as the pole itself. The sign is kept (a large negative cotangent stays
// negative); what is not a number becomes +1.5e37.
inline float limitLarge(float v)
{
    v = dropTiny(v);
    if (std::isnan(v))
        return Large;
    // The magnitude test further down is strict, so exactly -2^122 has to be caught here.
    if (v < -Large || v == -Huge)
        return -Large;
    if (v > Large)
        return Large;
    // Values between 2^122 and 1.5e37 jump to the pole value: cot of 1e-37 rad is 1e37 and becomes
    // 1.5e37.
    if (std::fabs(v) > Huge)
        return v < 0.0f ? -Large : Large;
    return v;
}

inline TrigInstance *trig(void *p) { return static_cast<TrigInstance *>(p); }

void sinCycle(void *p)
{
    TrigInstance *b = trig(p);
    b->y = unitRange(std::sin(angleIn(b, inputFloat(b->x))));
}

void cosCycle(void *p)
{
    TrigInstance *b = trig(p);
    b->y = unitRange(std::cos(angleIn(b, inputFloat(b->x))));
}

void tanCycle(void *p)
{
    TrigInstance *b = trig(p);
    b->y = limitLarge(std::tan(angleIn(b, inputFloat(b->x))));
}

void cotCycle(void *p)
{
    TrigInstance *b = trig(p);
    const float a = angleIn(b, inputFloat(b->x));
    // A zero angle gives an infinity with the sign of that zero, which limitLarge turns into
    // +1.5e37 or -1.5e37.
    b->y = limitLarge(std::cos(a) / std::sin(a));
}

template <float (*F)(float)>
void inverseCycle(void *p)
{
    TrigInstance *b = trig(p);
    const float x = inputFloat(b->x);
    // The out-of-range values skip angleOut, so they are the same in both units. NaN fails both
    // tests and goes through F.
    if (x < -1.0f)
        b->y = -Large;
    else if (x > 1.0f)
        b->y = Large;
    else
        b->y = dropTiny(angleOut(b, F(x)));
}

// std::asin is overloaded; a plain float function gives the template one definite address.
float arcSine(float x) { return std::asin(x); }
float arcCosine(float x) { return std::acos(x); }

void atanCycle(void *p)
{
    TrigInstance *b = trig(p);
    b->y = dropTiny(angleOut(b, std::atan(inputFloat(b->x))));
}

void acotCycle(void *p)
{
    TrigInstance *b = trig(p);
    // HalfPi equals the float atan of +inf, so that input yields 0. Negative inputs land between
    // pi/2 and pi.
    b->y = dropTiny(angleOut(b, HalfPi - std::atan(inputFloat(b->x))));
}

void noInit(void *) {}
void noRequest(void *, BlockRequest *) {}

// Text ids count on from the two unit texts.
constexpr BlockValueDescriptor parameters[] = {{16, EnumParameter, 0, 0, 0, 0, 3}};
constexpr BlockPinDescriptor inputs[] = {{20, FloatInput, 4}};
constexpr BlockPinDescriptor outputs[] = {{24, FloatOutput, 5}};
constexpr std::int16_t defaults[1] = {0};

constexpr BlockTypeEntry entry(BlockFunction cycle, std::uint16_t typeId)
{
    return {noInit, cycle, noRequest, parameters, nullptr, inputs, outputs, defaults, typeId, 1, 0, 1, 1,
            sizeof(TrigInstance), 2};
}

const BlockTypeEntry types[] = {
    entry(sinCycle, 80),  entry(cosCycle, 81),  entry(tanCycle, 82),
    entry(cotCycle, 83),  entry(inverseCycle<arcSine>, 84), entry(inverseCycle<arcCosine>, 85),
    entry(atanCycle, 86), entry(acotCycle, 87),
};

const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}};
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration 0: degrees (text 1), radians (text 2).
const std::uint16_t enumStarts[] = {0, 2};
const BlockEnumItem enumItems[] = {{0, 1}, {1, 2}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
