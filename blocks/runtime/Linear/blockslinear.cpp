// LINEAR (7), GAP (20) and CHAR (21): a value through a piecewise-linear
// curve or a dead band.

#include "blockslinear.h"

namespace {

constexpr std::uint16_t FloatParameter = BlockClassParameter | BlockTypeFloat;
// The shift binds before the |, so 3 lands in the decimals bits and 0x14 becomes 0x6014.
constexpr std::uint16_t CharPoint = FloatParameter | 3 << BlockFlagDecimalsShift;
constexpr std::uint16_t EnumParameter = BlockClassParameter | BlockTypeEnum;
constexpr std::uint16_t FloatInput = BlockClassInput | BlockTypeFloat;
constexpr std::uint16_t FloatOutput = BlockClassOutput | BlockTypeFloat;
constexpr float MinSlopeRun = 0.001f;

// A run of X(k+1) - X(k) that is not positive would divide by zero or turn
// the slope round.
inline float interpolate(const BlockPoint &a, const BlockPoint &b, float x)
{
    float d = b.x - a.x;
    // Written as a negated test so that a NaN run is replaced too.
    if (!(d > 0.0f))
        d = MinSlopeRun;
    return a.y + (x - a.x) * (b.y - a.y) / d;
}

// ---- LINEAR ----

void linearInit(void *p)
{
    // Off is looked for here and not in linearCycle, so a changed Off point takes effect at the
    // next init.
    LinearInstance *b = static_cast<LinearInstance *>(p);
    int last = 10;
    for (int i = 0; i < 11; ++i)
        if (b->points[i].x == BlockOffValue) {
            // X3 off (i = 2) gives last = 1, a curve of one segment. X1 off and X2 off both give
            // 0, which linearCycle takes as no curve.
            last = i > 0 ? i - 1 : 0;
            break;
        }
    b->last = std::uint8_t(last);
}

// The X values must ascend up to last, or the binary search picks a wrong segment. A NaN input
// fails both range tests, runs through the search and comes out of interpolate as NaN.
void linearCycle(void *p)
{
    LinearInstance *b = static_cast<LinearInstance *>(p);
    const float x = inputFloat(b->x1);
    const int n = b->last <= 10 ? b->last : 10;
    const BlockPoint *pt = b->points;
    // One point makes no segment, so the block passes a value through.
    if (n == 0) {
        b->y1 = connected(b->casc) ? inputFloat(b->casc) : x;
        return;
    }
    // A wired Casc replaces Y1 below the curve, which lets another block supply that range. x
    // equal to X1 is not below and interpolates to Y1.
    if (x < pt[0].x) {
        b->y1 = connected(b->casc) ? inputFloat(b->casc) : pt[0].y;
        return;
    }
    if (x > pt[n].x) {
        b->y1 = pt[n].y;
        return;
    }
    // The first point with X >= x ends the segment.
    int lo = 1;
    // x <= pt[n].x holds here, so the search ends within 1..n and pt[lo - 1] exists. With the
    // default curve, x = 3.5 narrows 1..10 to 1..5, 4..5 and then 4, giving 3 + 0.5 * 1 / 1 = 3.5.
    int hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (pt[mid].x >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    b->y1 = interpolate(pt[lo - 1], pt[lo], x);
}

// ---- GAP ----

void gapInit(void *p)
{
    static_cast<GapInstance *>(p)->y1 = 0.0f;
}

// Beyond a limit the output is the distance to it, so it leaves zero without a jump: with -1 and
// 1, 3 gives 2 and -4 gives -3. NaN fails both tests and gives 0.
void gapCycle(void *p)
{
    GapInstance *b = static_cast<GapInstance *>(p);
    const float x = inputFloat(b->x1);
    if (x < b->low)
        b->y1 = x - b->low;
    else if (x > b->high)
        b->y1 = x - b->high;
    else
        b->y1 = 0.0f;
}

// ---- CHAR ----

void charInit(void *p)
{
    static_cast<CharInstance *>(p)->y1 = 0.0f;
}

// s segments use s + 1 points, so seg 10 reaches pt[10], the last one.
void charCycle(void *p)
{
    CharInstance *b = static_cast<CharInstance *>(p);
    const float x = inputFloat(b->x1);
    // seg is an enumeration 1..10; a raw write outside it must not read past the points.
    const int s = b->seg < 1 ? 1 : b->seg > 10 ? 10 : b->seg;
    const BlockPoint *pt = b->points; // point i is pt[i - 1]
    int k = 1;
    // Keeps the last point whose X is not above x. Where X2 = X3, x on that value takes the later
    // segment and yields its start, Y2. Below X1, k stays 1.
    for (int i = 1; i <= s; ++i)
        if (x >= pt[i - 1].x)
            k = i;
    // Both ends hold their Y. With seg 2 and the default points, x = 5 gives k = 2 and lies above
    // X3 = 2, so the output is Y3 = 2.
    if (k == 1 && x <= pt[0].x)
        b->y1 = pt[0].y;
    else if (k == s && x > pt[s].x)
        b->y1 = pt[s].y;
    else
        b->y1 = interpolate(pt[k - 1], pt[k], x);
}

// Leaves the request as it came; the type entries need a handler.
void noRequest(void *, BlockRequest *) {}

// ---- descriptors and defaults ----

template <int Count>
struct PointParameters {
    // Wrapped in a struct because a function cannot return a bare array.
    BlockValueDescriptor d[Count];
};

// Even entries are X and odd ones Y, following BlockPoint. From offset 16 and text 11 the last
// entry is offset 100, text 32.
constexpr PointParameters<22> pointParameters(int firstOffset, std::uint16_t flags, int firstText)
{
    PointParameters<22> p{};
    for (int i = 0; i < 22; ++i)
        p.d[i] = {std::uint16_t(firstOffset + 4 * i), flags, 0, 1, 0, 0, std::uint16_t(firstText + i)};
    return p;
}

constexpr PointParameters<22> linearParameters = pointParameters(16, FloatParameter, 11);
constexpr BlockPinDescriptor linearInputs[] = {{108, FloatInput, 33}, {112, FloatInput, 34}};
constexpr BlockPinDescriptor linearOutputs[] = {{116, FloatOutput, 35}};

constexpr BlockValueDescriptor gapParameters[] = {{16, FloatParameter, 0, 1, 0, 0, 36},
                                                  {20, FloatParameter, 0, 1, 0, 0, 37}};
constexpr BlockPinDescriptor gapInputs[] = {{28, FloatInput, 38}};
constexpr BlockPinDescriptor gapOutputs[] = {{32, FloatOutput, 39}};

// Seg takes index 0, so X1 is parameter 1 here but parameter 0 in LINEAR.
constexpr PointParameters<23> charParameterTable()
{
    PointParameters<23> p{};
    p.d[0] = {16, EnumParameter, 0, 0, 0, 0, 40};
    const PointParameters<22> points = pointParameters(20, CharPoint, 41);
    for (int i = 0; i < 22; ++i)
        p.d[i + 1] = points.d[i];
    return p;
}
constexpr PointParameters<23> charParameters = charParameterTable();
constexpr BlockPinDescriptor charInputs[] = {{112, FloatInput, 63}};
constexpr BlockPinDescriptor charOutputs[] = {{116, FloatOutput, 64}};

// The default curve runs through (0, 0), (1, 1) ... (10, 10).
constexpr struct {
    BlockPoint points[11];
} linearDefaults = {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}};
constexpr float gapDefaults[2] = {0.0f, 0.0f};
#pragma pack(push, 2)
// Spans the whole parameter block: seg, two bytes of gap, the points.
constexpr struct {
    std::int16_t seg;
    std::uint8_t gap[2];
    BlockPoint points[11];
} charDefaults = {2, {0, 0}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}};
#pragma pack(pop)
static_assert(sizeof(linearDefaults) == 88 && sizeof(charDefaults) == 92);

// The numbers are type, parameter count, 0, input count, output count, instance size and image
// size. The tables arrive as bare pointers, so a count must change together with its array.
const BlockTypeEntry types[] = {
    {linearInit, linearCycle, noRequest, linearParameters.d, nullptr, linearInputs, linearOutputs, &linearDefaults,
     7, 22, 0, 2, 1, sizeof(LinearInstance), 88},
    {gapInit, gapCycle, noRequest, gapParameters, nullptr, gapInputs, gapOutputs, gapDefaults, 20, 2, 0, 1, 1,
     sizeof(GapInstance), 8},
    {charInit, charCycle, noRequest, charParameters.d, nullptr, charInputs, charOutputs, &charDefaults, 21, 23, 0,
     1, 1, sizeof(CharInstance), 90},
};

// The 1 in the float descriptors selects the second pair.
const BlockFloatPair floatPairs[] = {{0.0f, 0.0f}, {-30000.0f, 999999.0f}};
const BlockShortPair shortPairs[] = {{0, 0}};
const BlockLongPair longPairs[] = {{0, 0}};
const BlockLimitTable limits = {nullptr, nullptr, nullptr, shortPairs, longPairs, floatPairs, nullptr};

// Enumeration 0, "SegCount": 1 .. 10, each its own text.
const std::uint16_t enumStarts[] = {0, 10};
// enumStarts closes the enumeration at 10, which must grow with this list.
const BlockEnumItem enumItems[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}};
const BlockEnumTable enums = {enumStarts, enumItems};

} // namespace

// Stands outside the unnamed namespace, whose names have internal linkage and could not be
// exported.
BLOCK_LIBRARY_ADDRESSES
BLOCK_LIBRARY_TABLES(types, limits, enums)
