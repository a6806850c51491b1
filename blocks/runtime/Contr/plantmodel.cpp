#include "plantmodel.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float PlantStep = 0.1f;

struct TwoLags {
    double tw;    // inflection time
    double slope; // slope there, for a unit step
    double value; // response there
};

TwoLags inflection(double t1, double t2)
{
    TwoLags m;
    m.tw = (std::log(t1) - std::log(t2)) / (1.0 / t2 - 1.0 / t1);
    m.slope = std::exp(-m.tw / t2) / t2;
    m.value = 1.0 + t1 / (t2 - t1) * std::exp(-m.tw / t1) - t2 / (t2 - t1) * std::exp(-m.tw / t2);
    return m;
}

// The model's delay over its balance time.
double shapeRatio(double t1, double t2)
{
    const TwoLags m = inflection(t1, t2);
    return (m.tw - m.value / m.slope) * m.slope;
}

void initBranch(PlantBranch &b, float gain, float tu, float tg)
{
    b = {};
    b.gain = gain;
    b.tu = tu;
    b.tg = tg;
}

// An Euler step needs time constants above the step; a parameter that is
// not a number, or one far outside its limits, would otherwise turn the
// states into infinities for good.
float usable(float t) { return std::isfinite(t) && t >= PlantStep ? t : PlantStep; }

void advance(PlantBranch &b, float drive)
{
    const float r1 = (b.gain * drive - b.s1) / b.t1;
    const float r2 = (b.s1 - b.s2) / b.t2;
    b.s1 += PlantStep * r1;
    b.s2 += PlantStep * r2;
}

} // namespace

int plantFit(float tu, float tg, float *t1, float *t2)
{
    *t1 = tu;
    *t2 = tg;
    if (double(tu) / double(tg) > 0.10000011920928956)
        return 0;
    const double du = tu, dg = tg;
    const double target = du / dg;
    int halvings = 0;

    // the shape: T1 stays Tu, T2 between Tu and 5 (Tu + Tg)
    double lo = du, hi = 5.0 * (du + dg);
    double b1 = du, b2 = dg;
    while (halvings < PlantMaxHalvings) {
        ++halvings;
        b2 = (lo + hi) / 2.0;
        const double d = shapeRatio(b1, b2) - target;
        if (d >= 0.0)
            lo = b2;
        else
            hi = b2;
        if (std::fabs(d) <= 0.0001)
            break;
    }
    // the scale: the same T2 / T1, T2 between 0 and 5 (Tu + Tg)
    const double k = b2 / b1;
    lo = 0.0;
    hi = 5.0 * (du + dg);
    for (int n = 0; n < PlantMaxHalvings; ++n) {
        ++halvings;
        b2 = (lo + hi) / 2.0;
        b1 = b2 / k;
        const double d = 1.0 / inflection(b1, b2).slope - dg;
        if (d >= 0.0)
            hi = b2;
        else
            lo = b2;
        if (std::fabs(d) <= 0.0001 * dg)
            break;
    }
    *t1 = float(b1);
    *t2 = float(b2);
    return halvings;
}

void plantInit(void *p)
{
    PlantInstance *b = static_cast<PlantInstance *>(p);
    b->range0 = b->x0;
    b->range100 = b->x100;
    b->step = PlantStep;
    initBranch(b->heating, b->kp1, b->tu1, b->tg1);
    initBranch(b->cooling, b->kp2, b->tu2, b->tg2);
    b->firstCycle = 1;
}

void plantCycle(void *p)
{
    PlantInstance *b = static_cast<PlantInstance *>(p);
    const float heat = (inputBool(b->y1) ? 100.0f : 0.0f) + inputFloat(b->Y);
    const float cool = inputBool(b->y2) ? -100.0f : 0.0f;
    if (b->firstCycle) {
        for (PlantBranch *branch : {&b->heating, &b->cooling}) {
            branch->halvings = plantFit(branch->tu, branch->tg, &branch->t1, &branch->t2);
            branch->t1 = usable(branch->t1);
            branch->t2 = usable(branch->t2);
            branch->s1 = branch->s2 = 0.0f;
        }
        b->firstCycle = 0;
    }
    advance(b->heating, heat);
    advance(b->cooling, cool);
    b->X = b->range0 + (b->range100 - b->range0) * (b->heating.s2 + b->cooling.s2) / 100.0f;
}
