/*
 * Runs one PID cycle on a record that carries its state between calls. pidStep forms the
 * dead-banded error, the P and D parts and the gains, then one of the two forms writes the
 * outputs. The position form leaves in awError what the next call integrates, so limiting acts
 * back on the integral one step later.
 */
#include "pidlaw.h"
#include "contrushared.h"

#include <cmath>

namespace {

enum PipAction { ActionNone, ActionClear, ActionStop, ActionDecay };

void positionForm(PidRecord &r)
{
    PipAction a = ActionNone;
    // Clear acts on the integral in this step; Stop and Decay go through awError and reach it in
    // the next.
    if (r.pipSwitch == 1 && r.pipMode <= PidPipDecay)
        a = PipAction(ActionClear + r.pipMode);

    // The output follows the held value, and a changed parameter set takes
    // over from the present output unless it was limited.
    const bool follow = r.hold || (r.paramLatch && !r.limitedBefore);
    float threshold = 0;
    if (r.q != 0) {
        if (r.reinit || a == ActionClear) {
            r.integral = 0;
        } else if (r.hold || r.heldBefore || (r.paramLatch && !r.limitedBefore)) {
            const float from = r.manual - r.y0;
            // Solves gain × (P + I + D) + y0 = manual for I: manual 40, y0 0, gain 2, P 5 and D 0
            // give 20 - 5 = 15.
            r.integral = from / (from >= 0 ? r.kpHeat : r.kpActive) - r.p - r.d;
        } else {
            r.integral = r.integral + r.q * r.awError;
        }
        r.offset = r.y0;
    } else {
        r.integral = 0;
        // The P + D value where the output crosses 0: y0 20 and kpHeat 2 give -10, below which
        // kpActive takes over.
        threshold = -r.y0 / (r.y0 < 0 ? r.kpActive : r.kpHeat);
    }
    const float v = r.p + r.integral + r.d;
    if (r.q == 0) {
        // Both sides meet at output 0.
        r.offset = r.y0;
        if (r.y0 < 0 && threshold <= v)
            r.offset = -threshold * r.kpHeat;
        else if (r.y0 >= 0 && threshold > v)
            r.offset = -threshold * r.kpActive;
    }
    const float g = threshold <= v ? r.kpHeat : r.kpActive;
    r.gain = g;
    const float z = follow ? r.manual : g * v + r.offset;
    if (z > r.ymax) {
        r.y = r.ymax;
        r.limitedBefore = 1;
    } else if (z < r.ymin) {
        r.y = r.ymin;
        r.limitedBefore = 1;
    } else {
        r.y = z;
        r.limitedBefore = 0;
    }
    // For the next step: -I scales the integral by 1 - q, 0 freezes it, and y - z pulls it back
    // while the output is limited.
    if (a == ActionDecay)
        r.awError = -r.integral;
    else if (a == ActionClear || a == ActionStop)
        r.awError = 0;
    else if (r.q != 0)
        r.awError = (r.inverse ? r.e : -r.e) + (r.y - z) * r.s / g;
    else
        r.awError = 0;
    r.dy = BlockOffValue;
    r.yProp = r.p * g;
    r.yInte = r.integral * g;
    r.yDiff = r.d * g;
}

void incrementForm(PidRecord &r)
{
    r.integral = 0;
    r.gain = r.kpHeat;
    const float rr = r.p + r.d;
    if (r.reinit) {
        r.dy = 0;
        r.rPrev = 0;
    } else {
        float v = r.q;
        if (r.hold && v == 0) {
            r.dy = 0;
            r.rPrev = 0;
        } else {
            if (r.pipSwitch == 1 || v == 0)
                v = 1;
            // The change of P + D plus q times its previous value: kpHeat 2, 5 after 4 and q 0.1
            // give 2 × (5 - 3.6) = 2.8. With v = 1 the history drops out.
            r.dy = r.kpHeat * (rr - r.rPrev * (1 - v));
            r.rPrev = rr;
        }
    }
    r.y = BlockOffValue;
    r.yProp = r.p * r.kpHeat;
    r.yInte = 0;
    r.yDiff = r.d * r.kpHeat;
}

} // namespace

void pidStep(PidRecord &r)
{
    const float e0 = r.w - r.x;
    if (e0 > r.nzM)
        r.e = e0 - r.nzM;
    else if (e0 < -r.nzP)
        r.e = e0 + r.nzP;
    else
        r.e = 0;

    r.p = r.e - (1 - r.fwP) * r.w;
    if (!r.inverse)
        r.p = -r.p;

    const bool tdOn = contruOn(r.td);
    r.u = tdOn ? r.td / (r.td + r.vd * r.dt) : 0;
    r.uVd = r.u * r.vd;

    float f = r.e - (1 - r.fwD) * r.w;
    if (!r.inverse)
        f = -f;
    if (r.reinit || r.dLatch) {
        r.d = 0;
    } else if (r.paramLatch && r.jump) {
        // No kick from the jump: the D input stays where it was.
        f = r.fPrev;
        r.d = r.u * r.d;
    } else if (r.u == 0) {
        r.d = 0;
    } else {
        r.d = r.u * r.d + r.uVd * (f - r.fPrev);
    }
    r.fPrev = f;

    // Has to stay ahead of the gain update below, or pd would use the new gain.
    r.pd = (r.p + r.d) * r.kpHeat;
    r.kpHeat = 100 / r.pbHeat;
    r.kpActive = 100 / r.pbActive;

    const bool tnOn = contruOn(r.tn);
    r.q = tnOn ? r.dt / r.tn : 0;
    r.s = (r.q != 0 && r.u != 0) ? r.tn / std::sqrt(r.td * r.tn) : 1;

    if (r.form == PidIncrement)
        incrementForm(r);
    else
        positionForm(r);
    // Lets the first step after a hold still solve the integral from manual.
    r.heldBefore = r.reinit ? 0 : r.hold;
}

void selectSet(PidRecord &r, const PidSet &set, float range, float hyst, std::uint8_t &pulseRestart)
{
    if (r.tn == set.tn && r.td == set.td && r.vd == set.vd)
        return;
    r.tn = set.tn;
    r.td = set.td;
    r.vd = set.vd;
    if (range * 0.01f + hyst > std::fabs(r.w - r.x))
        r.paramLatch = 1;
    pulseRestart = 1;
}
