/*
 * Simulates a heated and cooled process. plantInitialise puts both branches and the delay ring in
 * equilibrium and must run first, because it sets the step time and gains that later steps use.
 * plantStep then forms the two branch inputs, passes them through the lags, delays their sum and
 * adds disturbance and offset. plantFit finds the lag times by two bisections.
 */
#include "plantmodel.h"
#include "blockconvert.h"
#include "contrushared.h"

#include <cmath>

namespace {

constexpr int MaxHalvings = 200;

struct TangentTimes {
    double delay, balance;
};

// The inflection tangent of two lags in series (t1 != t2).
TangentTimes tangentOf(double t1, double t2)
{
    // tw is the time of the inflection, s and y are the slope and the response there; equal times
    // would divide by zero.
    const double tw = (std::log(t1) - std::log(t2)) / (1 / t2 - 1 / t1);
    const double e1 = std::exp(-tw / t1);
    const double e2 = std::exp(-tw / t2);
    const double s = (e1 - e2) / (t1 - t2);
    const double y = 1 - t1 / (t1 - t2) * e1 + t2 / (t1 - t2) * e2;
    return {tw - y / s, 1 / s};
}

void computeInputs(PlantModel &m)
{
    const PlantInputs &in = m.in;
    if (m.motor) {
        if (in.y1 != in.y2) {
            const float direction = in.y1 ? 1.0f : -1.0f;
            // Full travel takes tm seconds: dt 0.1 and tm 20 move the position by 0.5 % per cycle.
            const float next = m.position + direction * 100 * m.dt / m.p.tm;
            if (!std::isnan(next)) // a damaged Tm leaves the motor where it is
                m.position = contruClamp(next, 0, 100);
        }
        m.heatInput = in.disY + m.position;
        m.coolInput = 0;
    } else {
        m.heatInput = 100.0f * in.y1 + in.av1 + in.disY;
        // Cooling enters with a negative sign, so a positive kp2 lowers the sum.
        m.coolInput = -(100.0f * in.y2) - in.av2;
    }
}

void fitBranch(LagBranch &b, float tu, float tg)
{
    const LagFit f = plantFit(tu, tg);
    b.t1 = f.t1;
    b.t2 = f.t2;
}

void initialiseBranch(LagBranch &b, float dt, float gain, float input, float tu, float tg)
{
    b.dt = dt;
    b.gain = gain;
    b.order = 2;
    b.input = input;
    fitBranch(b, tu, tg);
    // The negated comparison also turns a NaN from the fit into 1 s.
    if (!(b.t1 > 1.0f))
        b.t1 = 1.0f;
    if (!(b.t2 > 1.0f))
        b.t2 = 1.0f;
    for (float &s : b.state)
        s = input;
    b.output = input * gain;
}

void stepBranch(LagBranch &b, float input)
{
    b.input = input;
    const float t[2] = {b.t1, b.t2};
    float c = input;
    for (int i = 0; i < 2; ++i) {
        // The second lag takes the value just updated: from rest, input 100, dt 0.1 and both times
        // 10 give 1 and then 0.01.
        b.state[i] = b.state[i] + (c - b.state[i]) * b.dt / t[i];
        c = b.state[i];
    }
    b.output = b.gain * c;
}

// n cycles of delay: the write index runs n slots ahead of the read index;
// beyond 199 every l cycles make one slot, l the smallest with n / l <= 199.
void indexLine(DeadTimeLine &l, float deadTime)
{
    l.deadTime = deadTime;
    l.accumulator = 0;
    l.counter = 0;
    l.readIndex = 0;
    l.decimation = 1;
    // In double: 50 s at the float 0.1 s is 499.99999, so 499 cycles.
    std::int32_t n = blockFloatToInt<std::int32_t>(double(deadTime) / double(l.dt));
    if (n < 0)
        n = 0;
    if (n >= PlantRingSize) {
        // 499 cycles give 499 / 200 + 1 = 3 cycles per slot and 166 slots, a delay of 498 cycles.
        l.decimation = n / PlantRingSize + 1;
        n /= l.decimation;
    }
    l.writeIndex = n;
}

void stepLine(DeadTimeLine &l, float input)
{
    l.input = input;
    ++l.counter;
    l.accumulator += input;
    if (l.counter >= l.decimation) {
        l.writeIndex = (l.writeIndex + 1) % PlantRingSize;
        l.readIndex = (l.readIndex + 1) % PlantRingSize;
        // Written before the read below, so a delay of 0 slots returns this cycle's input.
        l.ring[l.writeIndex] = l.accumulator / float(l.decimation);
        l.accumulator = 0;
        l.counter = 0;
    }
    l.output = l.ring[l.readIndex];
}

} // namespace

LagFit plantFit(float tu, float tg)
{
    const double Tu = tu;
    const double Tg = tg;
    const double top = 5 * (Tu + Tg);
    LagFit f{0, 0, 0, 0};

    // The shape: T1 = Tu, and T2 so that the tangent's ratio is Tu/Tg.
    double t1 = Tu;
    double lo = Tu, hi = top, t2 = Tu;
    while (f.shapeHalvings < MaxHalvings) {
        t2 = (lo + hi) / 2;
        ++f.shapeHalvings;
        const TangentTimes m = tangentOf(t1, t2);
        // The ratio falls as T2 grows away from T1, so a ratio that is too small lowers the upper
        // bound. The cap on halvings ends a search that misses the tolerance.
        const double d = m.delay / m.balance - Tu / Tg;
        if (std::fabs(d) <= 0.0001)
            break;
        (d < 0 ? hi : lo) = t2;
    }

    // The scale: the same ratio T2/T1, and T2 so that the balance time is Tg.
    const double k = t2 / t1;
    lo = 0;
    hi = top;
    while (f.scaleHalvings < MaxHalvings) {
        t2 = (lo + hi) / 2;
        t1 = t2 / k;
        ++f.scaleHalvings;
        // Scaling both times by one factor scales the balance time alike and keeps the shape just
        // found.
        const double d = tangentOf(t1, t2).balance - Tg;
        if (std::fabs(d) <= 0.0001 * Tg)
            break;
        (d < 0 ? lo : hi) = t2;
    }
    f.t1 = float(t1);
    f.t2 = float(t2);
    return f;
}

void plantInitialise(PlantModel &m)
{
    const PlantSettings &p = m.p;
    // Zeroed first because computeInputs adds to it; a switching input already on moves the motor
    // by one step here.
    m.position = 0;
    computeInputs(m);
    initialiseBranch(m.heat, m.dt, p.kp1, m.heatInput, p.tu1, p.tg1);
    initialiseBranch(m.cool, m.dt, p.kp2, m.coolInput, p.tu2, p.tg2);
    m.sum = m.heat.output + m.cool.output;

    DeadTimeLine &l = m.line;
    // indexLine divides by this dt, so it must be set before that call.
    l.dt = m.dt;
    l.input = m.sum;
    for (float &slot : l.ring)
        slot = m.sum;
    indexLine(l, p.totT);
    l.output = m.sum;
    m.pv = l.output + m.in.disX + p.offs;
}

void plantStep(PlantModel &m, bool paramsChanged)
{
    const PlantSettings &p = m.p;
    if (m.in.reset) {
        plantInitialise(m);
        return;
    }
    if (paramsChanged) {
        m.heat.gain = p.kp1;
        m.cool.gain = p.kp2;
        fitBranch(m.heat, p.tu1, p.tg1);
        fitBranch(m.cool, p.tu2, p.tg2);
        indexLine(m.line, p.totT);
    }
    computeInputs(m);
    stepBranch(m.heat, m.heatInput);
    stepBranch(m.cool, m.coolInput);
    m.sum = m.heat.output + m.cool.output;
    stepLine(m.line, m.sum);
    // disX and the offset skip the lags and the dead time and show in the same cycle.
    m.pv = m.line.output + m.in.disX + p.offs;
}
