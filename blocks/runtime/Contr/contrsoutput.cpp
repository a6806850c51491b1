/*
 * Turns the deviation into relay states and a controller output, by a path that cfunc selects: a
 * switch with hysteresis for 0, a positional PI with D part and pulse generator for 1 to 3, an
 * incremental motor controller for 4 and 5. contrsOutputStage is the entry and expects mode logic
 * and self-tuning to have run. Setpoint and limit handling come before the stages because they can
 * ask for a restart, a shared flag that the stages read and the entry clears at the end. Manual
 * operation, failure and a tuner's hold all act as forced operation.
 */
#include "contrsoutput.h"
#include "contrscontroller.h"

#include "blockconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Percent per cycle: a held key moves the output by about 2.5 % per second, from 0 to 100 in about
// 40 s.
constexpr float ManualStep = 0.2501f;

float clampTo(float v, float lo, float hi)
{
    // lo first: with hi below lo the result is lo, never a value outside both
    return std::fmax(lo, std::fmin(v, hi));
}

std::int32_t truncated(float x) { return blockFloatToInt<std::int32_t>(x); }

bool manualOperation(const ContrsController &c) { return c.mode == ModeManual; }
bool failureOperation(const ContrsController &c) { return c.mode == ModeFailure; }

// ---- setpoint step and settling ----

void setpointStep(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    const float w = b->p.b.w;
    const float remembered = c.rememberedW;
    c.rememberedW = w;
    const float nz = c.w.sh * c.s;
    // The deviation test leaves out setpoint changes that end within a tenth of sh of the process
    // value. An active tuning keeps the settling phase starting anew.
    if ((w != remembered && std::fabs(c.xw) > 0.1f * c.w.sh) || c.tune.active) {
        c.settleCount = 0;
        c.settleCount2 = 0;
        c.settled = 0;
        c.settling = 1;
        const float change = w - remembered;
        const float half = c.set[0].xph / 2.0f;
        // xw is the process value minus the new setpoint. A jump of more than half the band
        // restarts the controller unless the process is still half a band or more short of the new
        // setpoint. With xph 31.5 and a setpoint going from 20 to 50, x = 40 gives xw = -10 and a
        // restart; x = 20 gives -30 and none.
        const bool rise = change > 0.0f && c.xw > -half;
        const bool fall = change < 0.0f && c.xw < half;
        if ((rise || fall) && std::fabs(change) > half)
            c.restart = 1;
    }
    if (!c.settling)
        return;
    // Settling lasts twice the approach: if the deviation gets small after 50 cycles, another 50
    // follow. Heating/cooling changeover stays neutral until then.
    if (!c.settled) {
        ++c.settleCount;
        if (std::fabs(c.e) < 0.3f || std::fabs(c.e) < nz)
            c.settled = 1;
    } else if (++c.settleCount2 >= c.settleCount) {
        c.settling = 0;
    }
}

// ---- limits and manual value ----

void limitsAndManual(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    const ContrsBlockState &s = b->p.b;
    c.ymax = c.w.yhi;
    c.ymin = c.w.ylo;
    // Crossed limits collapse onto yhi, so the clamps below work on a valid interval.
    if (c.ymax < c.ymin)
        c.ymin = c.ymax;

    const bool manual = manualOperation(c);
    const bool failure = failureOperation(c);
    const float yfBefore = c.yf;
    c.forced = 0;
    if (failure) {
        c.forced = 1;
        if (c.fail == 2) {
            // The mean is loaded on entry only, and then held for as long as the failure lasts.
            if (c.failEntered) {
                c.ym = c.meanValue;
                c.yf = c.ym;
            }
        } else {
            c.ym = 0.0f;
            c.yf = 0.0f;
            // Limits of zero and a restart in each of these cycles leave neither output nor
            // integral behind.
            c.ymin = c.ymax = 0.0f;
            c.restart = 1;
        }
    } else if (manual) {
        c.forced = 1;
        if (s.yinc)
            c.ym += ManualStep;
        if (s.ydec)
            c.ym -= ManualStep;
        c.ym = clampTo(c.ym, c.ymin, c.ymax);
        // yf is the value in use. It follows ym by at most one step per cycle, so a ym moved
        // further by the limits does not make the output jump.
        c.yf = clampTo(c.ym, c.yf - ManualStep, c.yf + ManualStep);
    }
    if (c.tune.hold) {
        // the tuner holds the output; its target or change acts at once
        c.forced = 1;
        if (c.tune.hasTarget)
            c.ym = clampTo(c.tune.target, c.ymin, c.ymax);
        if (c.tune.hasChange)
            c.ym = clampTo(c.ym + c.tune.change, c.ymin, c.ymax);
        c.yf = c.ym;
    }
    // With no key held, a small forced value becomes exactly 0: a failure mean of 0.4 gives no
    // output. With a key held it must not, or the output could never leave zero in steps of 0.25.
    if (c.forced && !s.yinc && !s.ydec && std::fabs(c.yf) < 0.5f)
        c.yf = 0.0f;
    c.failEntered = 0;
    c.manualEntered = 0;
    // What a motor stage counts into its position: a change that no key
    // made (a failure's mean output, the tuner's step).
    if (c.tune.hold && c.tune.hasChange)
        c.forcedChange = c.tune.change; // the motor runs the whole change, beyond the limits
    else
        c.forcedChange = c.forced && !manual ? c.yf - yfBefore : 0.0f;
}

// ---- D and PI parts ----

// The D part's output u, with the action sign applied.
float derivative(ContrsController &c)
{
    // Difference form of a D part with gain 4 and a lag of Tv / 4 at 0.1 s per cycle. Tv = 24
    // gives alpha = 24 / 24.4, about 0.984, so a step of 1 % adds about 3.9 and then fades by 1.6
    // % per cycle.
    const float alpha = c.Tv == BlockOffValue ? 0.0f : c.Tv / (c.Tv + 0.4f);
    // e minus the setpoint is the negated process value, so a setpoint step causes no D kick.
    float v = c.dOnProcess ? c.e - c.wPercent : c.e;
    // The movement is held back in this cycle. As vPrev keeps the old value too, it is still there
    // to be taken later.
    if (c.paramsChanged && c.devMoved && !c.restart)
        v = c.vPrev;
    if (!c.restart && !c.forced && alpha != 0.0f)
        c.D = alpha * c.D + 4.0f * alpha * (v - c.vPrev);
    else
        c.D = 0.0f;
    float u = c.e + c.D;
    if (c.direct)
        u = -u;
    // Stored even when D is held at zero, so the first free cycle differentiates against the cycle
    // before it, not against an old value.
    c.vPrev = v;
    return u;
}

// Gains are percent of output per percent of deviation: xph 31.5 on a span of 1300 is 2.42 % of
// the range, which gives Kh of about 41.3. Without an integral time ki is 0 in the positional
// form; in the incremental form 1 makes the term with the previous u vanish.
void gains(ContrsController &c, bool incremental)
{
    if (!(c.restart || c.paramsChanged || c.devMoved))
        return;
    const ContrsSet &set = c.set[0];
    c.Kh = 100.0f / (set.xph * c.s);
    c.Kc = 100.0f / (set.xpc * c.s);
    if (c.Tn == BlockOffValue)
        c.ki = incremental ? 1.0f : 0.0f;
    else
        c.ki = 0.1f / c.Tn;
}

void positionalPi(ContrsController &c, float u)
{
    gains(c, false);
    if (c.restart)
        c.I = 0.0f;
    const bool holds = c.paramsChanged || c.forced || c.prevForced;
    if (holds) {
        const float out = c.paramsChanged ? c.yLast : c.yf;
        const float gain = out < 0.0f ? c.Kc : c.Kh;
        c.I = out / gain - u;
    } else {
        c.I += c.ki * c.uPrev;
    }
    const float sum = u + c.I;
    const float gain = sum < 0.0f ? c.Kc : c.Kh;
    float y = sum * gain;
    // At a limit uPrev takes the u that would just reach it, which stops the integral from winding
    // up. With ymax 100, gain 2, u 60 and I 10 the output would be 140; uPrev becomes 40, and the
    // next cycle integrates 40 instead of 60.
    if (y > c.ymax || y < c.ymin) {
        y = y > c.ymax ? c.ymax : c.ymin;
        c.uPrev = y / gain - c.I;
    } else {
        c.uPrev = u;
    }
    c.y = y;
}

// ---- heating/cooling changeover and periods ----

void changeover(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    const float sh = c.w.sh;
    // Neutral belongs to neither side, so pidStage does not cut the output to one sign in these
    // phases.
    if (c.tune.active || c.forced || c.settling) {
        c.changeover = SideNeutral;
        return;
    }
    const bool inverse = !c.direct;
    switch (c.changeover) {
    case SideNeutral:
        c.changeover = c.y < 0.0f ? SideCooling : SideHeating;
        break;
    case SideHeating:
        if (c.y < 0.0f)
            c.changeover = SideHeatingLeaving;
        break;
    case SideHeatingLeaving:
        if (c.y > 0.0f) {
            // A change of sign alone does not switch sides. The process must also be more than sh
            // past the setpoint, or the output beyond 50 %, or sh be zero. With inverse action, w
            // = 50 and sh = 2, cooling starts above x = 52; until then pidStage holds the output
            // at 0.
            c.changeover = SideHeating;
        } else if ((inverse ? c.xw > sh : c.xw < -sh) || c.y < -50.0f || sh == 0.0f) {
            c.changeover = SideCooling;
            c.y = 0.0f;
            // Makes the next cycle count as a change of parameters, so gains and integral are set
            // anew for the other side.
            c.changedNext = 1;
        }
        break;
    case SideCooling:
        if (c.y > 0.0f)
            c.changeover = SideCoolingLeaving;
        break;
    case SideCoolingLeaving:
        if (c.y < 0.0f) {
            c.changeover = SideCooling;
        } else if ((inverse ? c.xw < -sh : c.xw > sh) || c.y > 50.0f || sh == 0.0f) {
            c.changeover = SideHeating;
            c.y = 0.0f;
            c.changedNext = 1;
        }
        break;
    default:
        c.changeover = SideHeating;
        break;
    }
}

bool coolingSide(const ContrsController &c)
{
    return c.changeover == SideCooling || c.changeover == SideCoolingLeaving;
}

void periods(ContrsController &c, float out, bool cooling)
{
    const bool reducedH = c.reducedH;
    const bool reducedC = c.reducedC;
    // Small outputs use a fifth of the period, with hysteresis between 5 and 7 %. With t1 = 10 s,
    // an output of 4 % switches to 2 s and the 10 s return above 7 %. Periods of 2 s or less are
    // not shortened.
    if (c.w.t1 <= 2.0f)
        c.reducedH = 0;
    else if (out < 5.0f)
        c.reducedH = 1;
    else if (out > 7.0f)
        c.reducedH = 0;
    if (!cooling || c.w.t2 <= 2.0f)
        c.reducedC = 0;
    else if (out > -5.0f)
        c.reducedC = 1;
    else if (out < -7.0f)
        c.reducedC = 0;
    const float periodH = c.periodH;
    const float periodC = c.periodC;
    c.periodH = c.tune.shortHeating ? 0.4f : c.reducedH ? 0.2f * c.w.t1 : c.w.t1;
    c.periodC = c.tune.shortCooling ? 0.4f : c.reducedC ? 0.2f * c.w.t2 : c.w.t2;
    // The pulse sum counts towards thresholds made from the period, so it has to start again when
    // the period changes.
    c.pwmRestart = reducedH != bool(c.reducedH) || reducedC != bool(c.reducedC) || periodH != c.periodH ||
                   periodC != c.periodC;
}

// ---- pre-filter and pulse generator ----

float preFilter(ContrsController &c, float y)
{
    // Brings a change of output into effect at once instead of over a whole period, by adding n
    // times the change. With a 10 s period n is 100; y from 20 to 21 asks for 100 extra, of which
    // 79 fit under a ymax of 100 in the first cycle and 21 follow in the next.
    const float n = c.Tn == BlockOffValue ? 0.0f : c.periodH / ContrsStep;
    float corr;
    if (c.restart || c.paramsChanged || c.devMoved || c.pwmRestart || c.forced) {
        c.P = n * y;
        corr = 0.0f;
    } else if (n == 0.0f) {
        c.P = 0.0f;
        corr = 0.0f;
    } else {
        c.P += c.Q;
        corr = clampTo(n * y - c.P, -c.ymax, c.ymax);
    }
    const float r = y + corr;
    if (c.ymin <= r && r <= c.ymax) {
        c.Q = corr;
        return r;
    }
    const float limit = r > c.ymax ? c.ymax : c.ymin;
    // Just the part that fitted under the limit is booked, so the rest stays due.
    c.Q = limit - y;
    return limit;
}

void pulseGenerator(ContrsController &c, float p)
{
    std::int32_t corr = 0;
    if (c.restart || c.pwmRestart) {
        c.h = c.k = 0;
        c.A = 0;
    } else {
        // An active output takes back 1000 per cycle, the amount that 100 % adds. At 50 % and a 10
        // s period the sum climbs by 500 per cycle to 25000 in 50 cycles, then falls back in 50
        // cycles with the output on: 5 s off, 5 s on. k mirrors this for negative p.
        corr = 1000 * (std::int32_t(c.k) - std::int32_t(c.h));
    }
    const std::int64_t a = std::int64_t(truncated(10.0f * p)) + c.A + corr;
    const std::int32_t high = truncated(1000.0f * c.periodH / 0.4f);
    const std::int32_t low = truncated(-1000.0f * c.periodC / 0.4f);
    // the caps keep A within one step of the thresholds, so the sum never
    // leaves 32 bits for thresholds that the period limits allow
    std::int64_t acc = a;
    if (acc >= high) {
        c.h = 1;
        acc = std::min<std::int64_t>(acc, std::int64_t(high) + 1000);
    } else if (acc < 1) {
        c.h = 0;
    }
    if (acc <= low) {
        c.k = 1;
        acc = std::max<std::int64_t>(acc, std::int64_t(low) - 1000);
    } else if (acc >= 0) {
        c.k = 0;
    }
    c.A = std::int32_t(std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(acc, INT32_MAX)));
}

// ---- output stages by cfunc ----

void signalDevice(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    const float nz = c.w.sh * c.s;
    const float d = c.direct ? -c.e : c.e;
    // A sensor failure switches off here whatever c.fail says. In manual operation the keys set
    // and clear the signal, which stays when they are released.
    if (c.restart || failureOperation(c)) {
        c.signal = 0;
    } else if (manualOperation(c)) {
        if (s.yinc)
            c.signal = 1;
        else if (s.ydec)
            c.signal = 0;
    } else if (d >= nz / 2.0f) {
        c.signal = 1;
    } else if (d <= -nz / 2.0f) {
        c.signal = 0;
    }
    s.sw1 = c.signal;
    s.sw2 = 0;
}

void starDelta(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    const float nz = c.w.sh * c.s;
    const float g = c.w.starDelta * c.s;
    // The tests below amount to on at d >= nz and off at d <= 0. With a threshold of 0, sh = 2 and
    // inverse action, that is on 2 units below the setpoint and off at it.
    const float d = c.direct ? -c.e - g : c.e + g;
    if (c.restart || c.tune.active || c.forced)
        c.starDelta = 0;
    else if (d - nz / 2.0f >= nz / 2.0f)
        c.starDelta = 1;
    else if (d - nz / 2.0f <= -nz / 2.0f)
        c.starDelta = 0;
    b->p.b.sw2 = c.starDelta;
}

void pidStage(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    const bool three = c.cfunc == 3;
    // The side comes from the previous cycle, as changeover needs the output that positionalPi is
    // about to compute.
    const bool cooling = three && coolingSide(c);
    c.Tn = cooling ? c.set[0].tnc : c.set[0].tnh;
    c.Tv = cooling ? c.set[0].tvc : c.set[0].tvh;

    const float u = derivative(c);
    positionalPi(c, u);
    if (three)
        changeover(b);

    float drive = c.y;
    if (three) {
        const bool heatingSide = c.changeover == SideHeating || c.changeover == SideHeatingLeaving;
        if ((heatingSide && c.y < 0.0f) || (coolingSide(c) && c.y > 0.0f)) {
            drive = 0.0f;
            c.y = 0.0f;
        }
    }
    periods(c, c.y, three);
    const float p = preFilter(c, drive);
    pulseGenerator(c, p);
    s.sw1 = c.h;
    // k is passed on only while the output is not positive, so cooling cannot run during heating
    // demand.
    s.sw2 = three && c.y <= 0.0f ? c.k : 0;
    if (c.cfunc == 2)
        starDelta(b);
}

void motorStage(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    c.Tn = c.set[0].tnh;
    c.Tv = c.set[0].tvh;
    const float u = derivative(c);
    gains(c, true);
    // Incremental PI: the change of u plus ki times the previous u, as a change of position in
    // percent. A restart gives no movement, because uPrev is then out of date.
    const float velocity = c.restart ? 0.0f : c.Kh * (u - (1.0f - c.ki) * c.uPrev);
    c.uPrev = u;

    const float m = c.w.tt / 10.0f; // cycles per 1 %
    const float nz = c.w.sh * c.s;
    const bool forced = c.forced;
    const bool wasOpen = c.open;
    const bool wasClose = c.close;

    // 1: minimum pulse
    const float tpMin = c.w.tp == BlockOffValue ? 0.1f : c.w.tp;
    // A running relay may not be switched before its minimum pulse is over; from rest the motor
    // may start at once.
    const bool allowed = (!c.open && !c.close) || c.onCycles >= contrsNearest(tpMin / ContrsStep);
    // 2 .. 4: thresholds
    const float xpp = c.set[0].xph * c.s;
    float q;
    if (std::fabs(c.e) <= 0.2f * xpp)
        q = (tpMin - 0.05f) * xpp / c.w.tt;
    else
        q = std::fmax(tpMin * xpp / c.w.tt, xpp <= 10.0f ? 0.1f * xpp : 1.0f);
    float band = 2.0f * q + 0.02f;
    if (nz <= band) {
        if (band < 0.2f) {
            band = 0.1f;
            q = 0.092f;
        } else {
            band *= 0.5f;
        }
    } else {
        band = nz * 0.5f;
    }
    // Converts percent of deviation into motor cycles. With tt 60 s, xph 31.5 and sh 2 in use as
    // the dead band, on comes to about 19 cycles, a pulse demand of 1.9 s.
    const float scale = (100.0f / xpp) * m;
    float on = band * scale;
    const float off0 = on - q * scale;
    float lift = 0.0f;
    float off = off0;
    // A pulse cannot be shorter than one cycle, so the threshold is raised to 1. vBand gets the
    // same lift, so the deviation that triggers a pulse stays the same.
    if (on < 1.0f) {
        lift = 1.0f - on;
        on = 1.0f;
        off = off0 + lift;
    }
    // 6: velocity in motor cycles, through the lifted dead band
    const float v = velocity * m;
    float vBand = v;
    if (lift > 0.0f)
        vBand = v > off0 ? v + lift : v < -off0 ? v - lift : 0.0f;

    // 0: restart and the end of forced operation
    if (c.restart) {
        c.open = c.close = 0;
        if (forced)
            c.position = 0;
        else
            c.S = 0.0f;
    }
    if (c.prevForced && !forced) {
        c.open = c.close = 0;
        // Cancels this cycle's velocity, so that leaving forced operation does not itself start a
        // pulse.
        c.S = -v;
    }
    // 5
    const float bound = std::fabs(u) * scale + lift;
    // S is travel still owed to the motor. Bounding it by the travel that the present u justifies
    // keeps an old debt from running on once the deviation is gone.
    c.S = clampTo(c.S, -bound, bound);

    if (forced) {
        // 9: held keys run the relays, a forced change runs them by a count
        if (!c.prevForced)
            c.position = 0;
        // A count of 110 % of the stroke is enough to reach the end from wherever the motor
        // stands. With tt 60 s, m is 6: a change of 10 % counts 60 cycles, and the bound is 660.
        const float limit = 110.0f * m;
        c.position = contrsNearest(clampTo(float(c.position) + float(contrsNearest(m * c.forcedChange)), -limit, limit));
        bool open = false, close = false;
        if (manualOperation(c) && s.yinc && !s.ydec) {
            open = true;
        } else if (manualOperation(c) && s.ydec && !s.yinc) {
            close = true;
        } else if (c.position > 0) {
            open = true;
            --c.position;
        } else if (c.position < 0) {
            close = true;
            ++c.position;
        }
        if (failureOperation(c) && c.fail != 2)
            open = close = false;
        // a reversal passes through one cycle with both relays off
        c.open = open && !c.close;
        c.close = close && !c.open && !wasOpen;
    } else if (allowed && !c.restart) {
        // 7
        const float V = vBand + c.S;
        if (V > on) {
            // If the motor was closing, this cycle just stops it, and opening can begin in the
            // next.
            c.open = !c.close;
            c.close = 0;
        } else if (V < -on) {
            c.close = !c.open;
            c.open = 0;
        } else if (V > off) {
            c.close = 0;
        } else if (V < -off) {
            c.open = 0;
        } else {
            c.open = c.close = 0;
        }
    }
    // 10: position feedback; a relay stopped at its end counts no run
    if (c.feedback) {
        c.y = s.yp;
        if (s.yp >= c.w.yhi)
            c.open = 0;
        if (s.yp <= c.w.ylo)
            c.close = 0;
    }
    // 8
    c.S = float(int(c.close) - int(c.open)) + c.S + v;
    if ((c.open || c.close) && ((c.open && wasOpen) || (c.close && wasClose)))
        ++c.onCycles;
    else
        c.onCycles = (c.open || c.close) ? 1 : 0;
    c.tune.motorBusy = c.position != 0 || c.open || c.close;
    s.sw1 = c.open;
    s.sw2 = c.close;
}

} // namespace

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t contrsNearest(float x)
{
    return blockFloatToInt<std::int32_t>(std::round(x));
}

void contrsOutputStage(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    const bool pid = c.cfunc >= 1 && c.cfunc <= 5;
    if (pid)
        setpointStep(b);
    if (c.cfunc != 0)
        limitsAndManual(b);
    else {
        c.forced = manualOperation(c) || failureOperation(c);
        if (failureOperation(c) && c.fail != 2)
            c.restart = 1;
        c.failEntered = c.manualEntered = 0;
    }
    // Placed after the two steps above, which can themselves ask for a restart, and before the
    // stages, which rebuild from the cleared state.
    if (c.restart) {
        s.sw1 = s.sw2 = 0;
        c.h = c.k = c.signal = c.starDelta = 0;
        c.y = BlockOffValue;
        c.D = 0.0f;
        c.I = 0.0f;
        c.A = 0;
    }
    switch (c.cfunc) {
    case 0:
        signalDevice(b);
        break;
    case 1:
    case 2:
    case 3:
        pidStage(b);
        break;
    case 4:
    case 5:
        motorStage(b);
        break;
    default:
        s.sw1 = s.sw2 = 0;
        break;
    }
    if (!c.forced && c.cfunc != 0) {
        // automatic: the manual value follows this cycle's output, so that
        // manual operation starts from it
        c.ym = clampTo(c.y, c.ymin, c.ymax);
        c.yf = c.ym;
    }
    c.tune.hasTarget = c.tune.hasChange = 0;
    // Kept for the next cycle, where positionalPi continues from yLast or reads prevForced to take
    // over a forced value. The restart flag is dropped only now, after the stages have used it.
    c.yLast = c.y;
    c.prevForced = c.forced;
    c.restart = 0;
    c.paramsChanged = c.changedNext;
    c.changedNext = 0;
}
