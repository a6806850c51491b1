// TANK: a fill level into volume and weight, for five tank shapes with
// torispherical dished heads or a user table of up to 32 points.

#include "blockconvert.h"
#include "blocksextra.h"
#include "extrafunctions.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace extra {

namespace {

constexpr double Pi = 3.1415927;
constexpr std::uint32_t LevelAbove = 0x1;
constexpr std::uint32_t LevelNegative = 0x10;
constexpr std::uint32_t Impossible = 0x20000;
constexpr int TankPoints = 32;
enum Shape { UserTable, DishedBoth, DishedBottom, Horizontal, Sphere, ConeBottom };
enum Hide { HideHT, HideT, HideDa, HideHk, HideDk, HideDensity };

TankInstance *tank(void *p) { return static_cast<TankInstance *>(p); }

// The derived lengths of the dished heads.
struct Heads {
    double r, ri, c, q, s, hc;
};

Heads heads(const TankGeometry &g)
{
    Heads h;
    h.r = g.da / 10.0;
    h.ri = g.da / 2.0 - g.t;
    h.c = 4.0 * h.r - g.t;
    const double radicand = 65.0 * h.r * h.r + 8.0 * h.r * g.t - g.t * g.t;
    h.q = radicand > 0.0 ? std::sqrt(radicand) : 0.0;
    h.s = h.q / 9.0;
    h.hc = g.da - h.q - h.s;
    return h;
}

double cap(double radius, double x) { return Pi * x * x * (3.0 * radius - x) / 3.0; }

// The knuckle zone from its widest plane over x, 0 <= x <= r.
double knuckle(const Heads &h, double x)
{
    if (x <= 0.0 || h.r <= 0.0)
        return 0.0;
    if (x > h.r)
        x = h.r;
    const double root = std::sqrt(std::fmax(h.r * h.r - x * x, 0.0));
    return Pi * ((h.c * h.c + h.r * h.r - x * x / 3.0) * x + h.c * (x * root + h.r * h.r * std::asin(x / h.r)));
}

// The cone frustum from its bottom radius up to Ri over Hc. Dk is the cone's
// outer diameter, so its inner radius is Dk/2 - T, as Ri is Da/2 - T.
double frustum(const TankGeometry &g, const Heads &h, double hcone, double x)
{
    if (x <= 0.0 || hcone <= 0.0)
        return 0.0;
    const double a = g.dk / 2.0 - g.t;
    const double b = a + x * (h.ri - a) / hcone;
    return Pi * x * (a * a + a * b + b * b) / 3.0;
}

double segment(double radius, double x)
{
    const double d = radius - x;
    return radius * radius * std::acos(d / radius) - d * std::sqrt(std::fmax(radius * radius - d * d, 0.0));
}

// A horizontal cylinder of inner diameter di and length l filled to x.
double lyingCylinder(double di, double l, double x)
{
    const double radius = di / 2.0;
    if (radius <= 0.0 || x <= 0.0)
        return 0.0;
    if (x >= di)
        return Pi * di * di * l / 4.0;
    if (x <= radius)
        return l * segment(radius, x);
    return Pi * di * di * l / 4.0 - l * segment(radius, di - x);
}

// One dished head of a horizontal tank filled to x (a fitted polynomial).
double dishedHead(double di, double x)
{
    if (di <= 0.0)
        return 0.0;
    const double b = 100.0 * x / di;
    const double p = ((((4.8731544e-9 * b - 1.2182886074e-6) * b - 9.04233738517e-5) * b + 0.0257463921494718) * b +
                      0.0514089301286731) *
                         b -
                     0.0590645480624516;
    return p < 0.0 ? 0.0 : di * di * di * 0.001 * p;
}

// The zones of a vertical shape from the bottom: height and the kind of
// volume it holds.
enum Zone { NoZone, BottomCap, BottomKnuckle, Cylinder, TopKnuckle, TopCap, Cone };

void zoneKinds(int shape, Zone kinds[5])
{
    static const Zone dishedBoth[5] = {BottomCap, BottomKnuckle, Cylinder, TopKnuckle, TopCap};
    static const Zone dishedBottom[5] = {BottomCap, BottomKnuckle, Cylinder, NoZone, NoZone};
    static const Zone coneBottom[5] = {Cone, Cylinder, TopKnuckle, TopCap, NoZone};
    const Zone *z = shape == DishedBoth ? dishedBoth : shape == DishedBottom ? dishedBottom : coneBottom;
    std::memcpy(kinds, z, sizeof(Zone) * 5);
}

double zoneVolume(const TankGeometry &g, const Heads &h, Zone kind, double height, double x)
{
    switch (kind) {
    case BottomCap: return cap(g.da, x);
    case BottomKnuckle: return knuckle(h, h.s) - knuckle(h, h.s - x);
    case Cylinder: return Pi * h.ri * h.ri * x;
    case TopKnuckle: return knuckle(h, x);
    case TopCap: return cap(g.da, h.hc) - cap(g.da, h.hc - x);
    case Cone: return frustum(g, h, height, x);
    default: return 0.0;
    }
}

bool vertical(int shape) { return shape == DishedBoth || shape == DishedBottom || shape == ConeBottom; }

int pointCount(const TankInstance *b)
{
    const int n = blockFloatToInt<int>(b->refNumber);
    return n > TankPoints ? TankPoints : n;
}

// Zone heights, full zone volumes, the maximum volume and the impossibility
// of the shape (init only).
void computeGeometry(TankInstance *b)
{
    TankGeometry &g = b->geometry;
    const Heads h = heads(g);
    g.r = float(h.r);
    g.q = float(h.q);
    std::memset(g.zoneHeight, 0, sizeof g.zoneHeight);
    std::memset(g.zoneFull, 0, sizeof g.zoneFull);
    const bool headsFit = !(g.t + h.r >= g.da / 2.0) && !(h.s > h.r) && h.s >= 0.0 && h.hc >= 0.0;
    double max = 0.0;
    bool impossible = false;
    switch (g.shape) {
    case UserTable: {
        const int n = pointCount(b);
        for (int k = 0; k < n; ++k)
            max = k == 0 ? b->points[0][1] : std::fmax(max, b->points[k][1]);
        break;
    }
    case DishedBoth:
    case DishedBottom:
    case ConeBottom: {
        double heights[5] = {};
        if (g.shape == DishedBoth) {
            const double hz = g.ht - 2.0 * (h.hc + h.s + g.t);
            heights[0] = heights[4] = h.hc;
            heights[1] = heights[3] = h.s;
            heights[2] = hz;
            impossible = hz < 0.0 || !headsFit;
        } else if (g.shape == DishedBottom) {
            const double hz = g.ht - (h.hc + h.s + g.t);
            heights[0] = h.hc;
            heights[1] = h.s;
            heights[2] = hz;
            impossible = hz < 0.0 || !headsFit;
        } else {
            const double hcone = g.hk - g.t;
            const double hz = g.ht - (h.hc + h.s + hcone + 2.0 * g.t);
            heights[0] = hcone;
            heights[1] = hz;
            heights[2] = h.s;
            heights[3] = h.hc;
            impossible = hcone < 0.0 || hz < 0.0 || !headsFit;
        }
        Zone kinds[5];
        zoneKinds(g.shape, kinds);
        for (int z = 0; z < 5; ++z) {
            g.zoneHeight[z] = float(heights[z]);
            g.zoneFull[z] = float(zoneVolume(g, h, kinds[z], heights[z], heights[z]));
            max += zoneVolume(g, h, kinds[z], heights[z], heights[z]);
        }
        break;
    }
    case Horizontal: {
        const double di = g.da - 2.0 * g.t;
        const double l = g.ht - 2.0 * (g.t + g.da - h.q);
        impossible = di < 0.0 || l < 0.0 || g.t + h.r >= g.da / 2.0 || h.s > h.r;
        max = Pi * di * di * l / 4.0 + 2.0 * dishedHead(di, di);
        break;
    }
    case Sphere: {
        const double di = g.da - 2.0 * g.t;
        impossible = di < 0.0;
        max = cap(h.ri, di);
        break;
    }
    default:
        return; // r and Q only
    }
    g.maxVolume = float(max);
    if (impossible)
        g.status |= Impossible;
}

// The level above which a shape counts as overfilled.
double overflowLevel(const TankGeometry &g)
{
    switch (g.shape) {
    case Horizontal:
    case Sphere: return g.da - 2.0 * g.t;
    default: return g.ht - 2.0 * g.t;
    }
}

double tableVolume(const TankInstance *b, double level)
{
    const int n = pointCount(b);
    if (n < 2)
        return 0.0;
    // Outside the points: the smallest or the largest volume.
    const bool below = level <= b->points[0][0];
    if (below || level >= b->points[n - 1][0]) {
        float v = b->points[0][1];
        for (int k = 1; k < n; ++k)
            v = below ? std::fmin(v, b->points[k][1]) : std::fmax(v, b->points[k][1]);
        return v;
    }
    for (int k = 1; k < n; ++k) {
        const double l1 = b->points[k][0];
        if (l1 > level) {
            const double l0 = b->points[k - 1][0], v0 = b->points[k - 1][1], v1 = b->points[k][1];
            return v0 + (v1 - v0) * (level - l0) / (l1 - l0);
        }
    }
    return b->points[n - 1][1];
}

double shapeVolume(TankInstance *b, double level)
{
    TankGeometry &g = b->geometry;
    const Heads h = heads(g);
    std::memset(g.zoneVolume, 0, sizeof g.zoneVolume);
    switch (g.shape) {
    case Horizontal: {
        const double di = g.da - 2.0 * g.t;
        return lyingCylinder(di, g.ht - 2.0 * (g.t + g.da - h.q), level) + 2.0 * dishedHead(di, level);
    }
    case Sphere: return cap(h.ri, level);
    default: break;
    }
    Zone kinds[5];
    zoneKinds(g.shape, kinds);
    double volume = 0.0, base = 0.0;
    for (int z = 0; z < 5 && kinds[z] != NoZone; ++z) {
        const double height = g.zoneHeight[z];
        double part = 0.0;
        // Full zones are computed afresh in double, so the volume neither
        // jumps nor falls at a zone boundary by the stored floats' rounding.
        if (level >= base + height)
            part = zoneVolume(g, h, kinds[z], height, height);
        else if (level > base)
            part = zoneVolume(g, h, kinds[z], height, level - base);
        g.zoneVolume[z] = float(part);
        volume += part;
        base += height;
    }
    return volume;
}

void copyParameters(TankInstance *b)
{
    TankGeometry &g = b->geometry;
    g.shape = std::uint8_t(b->shape);
    g.ht = b->ht;
    g.t = b->t;
    g.da = b->da;
    g.hk = b->hk;
    g.dk = b->dk;
    if (b->diMode == 0)
        g.rho = b->density;
}

} // namespace

// The shape's rows: copies the parameters and sets what the tool hides.
void tankGeometryChanged(void *p, const void *)
{
    TankInstance *b = tank(p);
    TankGeometry &g = b->geometry;
    copyParameters(b);
    std::memset(g.hide, 0, sizeof g.hide);
    g.hideRefNumber = 0;
    g.hiddenPoints = 0;
    constexpr std::uint32_t AllPoints = 0xffffffffu;
    switch (b->shape) {
    case UserTable: {
        for (int k : {HideHT, HideT, HideDa, HideHk, HideDk})
            g.hide[k] = 1;
        const int n = pointCount(b);
        g.hiddenPoints = n <= 0 ? AllPoints : n >= TankPoints ? 0 : AllPoints << n;
        break;
    }
    case Sphere:
        g.hide[HideHT] = g.hide[HideHk] = g.hide[HideDk] = 1;
        g.hideRefNumber = 1;
        g.hiddenPoints = AllPoints;
        break;
    case DishedBoth:
    case DishedBottom:
    case Horizontal:
        g.hide[HideHk] = g.hide[HideDk] = 1;
        g.hideRefNumber = 1;
        g.hiddenPoints = AllPoints;
        break;
    case ConeBottom:
        g.hideRefNumber = 1;
        g.hiddenPoints = AllPoints;
        break;
    default: g.hiddenPoints = AllPoints; break;
    }
    // The density row follows its source here as well, so that a change of
    // shape does not show a density the block does not read.
    g.hide[HideDensity] = b->diMode != 0;
}

void tankDensitySourceChanged(void *p, const void *)
{
    TankInstance *b = tank(p);
    b->geometry.hide[HideDensity] = b->diMode != 0;
}

void tankInit(void *p)
{
    TankInstance *b = tank(p);
    tankGeometryChanged(p, nullptr);
    // Points 1..N by level, in place; the stored parameters follow.
    const int n = pointCount(b);
    bool moved = false;
    for (int pass = 0; pass < n; ++pass)
        for (int k = 0; k + 1 < n; ++k)
            if (b->points[k][0] > b->points[k + 1][0]) {
                float swap[2];
                std::memcpy(swap, b->points[k], sizeof swap);
                std::memcpy(b->points[k], b->points[k + 1], sizeof swap);
                std::memcpy(b->points[k + 1], swap, sizeof swap);
                moved = true;
            }
    if (moved)
        b->header.changed = 1;
    b->geometry.status = 0;
    b->geometry.volume = 0.0f;
    b->geometry.maxVolume = 0.0f;
    computeGeometry(b);
}

void tankCycle(void *p)
{
    TankInstance *b = tank(p);
    TankGeometry &g = b->geometry;
    const float rho = b->diMode != 0 ? inputFloat(b->densityIn) : b->density;
    g.rho = rho;
    const float level = inputFloat(b->height);
    double volume = g.volume;
    // A level that is no number counts as a negative one: no volume.
    if (!(level >= 0.0f)) {
        g.status |= LevelNegative;
        volume = 0.0;
    } else {
        g.status &= ~LevelNegative;
        if (g.status != 0) {
            volume = 0.0;
        } else if (g.shape == UserTable) {
            volume = tableVolume(b, level);
        } else if (g.shape <= ConeBottom) {
            if (vertical(g.shape) || g.shape == Horizontal || g.shape == Sphere) {
                if (level > overflowLevel(g)) {
                    g.status |= LevelAbove;
                    volume = g.maxVolume;
                } else {
                    volume = shapeVolume(b, level);
                }
            }
        }
    }
    g.volume = float(volume);
    g.maxWeight = g.maxVolume * rho;
    b->vol = g.volume;
    b->mas = g.volume * rho;
    b->maxVol = g.maxVolume;
    b->maxMas = g.maxWeight;
    b->valid = g.status == 0 ? 1 : 0;
    // A density that is no number, or weights beyond the float range, make
    // no weight at all.
    if (!std::isfinite(b->mas) || !std::isfinite(b->maxMas)) {
        b->mas = b->maxMas = 0.0f;
        b->valid = 0;
    }
}

} // namespace extra
