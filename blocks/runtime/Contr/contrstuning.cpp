/*
 * Measures how the process answers a step of the controller output and turns that into control
 * parameters. Each call of contrsSelfTuning runs stateStep, which sequences the experiment and
 * moves the output, then detector, which tracks drift and rest, then phaseStep, which judges the
 * measurement. They share ContrsTuning: stateStep acts on the phase left by the previous cycle,
 * while phaseStep already sees the state and step size of the current one. With cooling enabled, a
 * heating run comes first, then the loop closes again until it has settled and a second step goes
 * the other way.
 */
#include "contrstuning.h"
#include "contrscontroller.h"
#include "contrsoutput.h"

#include <cmath>

namespace {

// Counts are in cycles, and a cycle is 0.1 in the unit of heat.delay, so 600 cycles match the
// delay of 60 above which the detector waits longer.
constexpr int DetectorCount = 600;
constexpr int DetectorWindow = 300;
constexpr int IdentifyLimit = 36000;

// The lower limit wins if the limits cross, and a v that is not a number comes out as hi.
float clampTo(float v, float lo, float hi) { return std::fmax(lo, std::fmin(v, hi)); }

bool ended(std::uint8_t phase)
{
    return phase == PhaseSucceeded || phase == PhaseNoResult || phase == PhaseFailed;
}

float direction(const ContrsController &c) { return c.cact == 1 ? -1.0f : 1.0f; }

// The output back to where the tuning found it, and held.
void release(ContrsController &c)
{
    ContrsTuning &t = c.tune;
    t.hold = 1;
    // The plain kind takes an absolute target, the others a change relative to the present
    // position. For the motor, -110 exceeds the whole 0 to 100 stroke, so it suits any starting
    // position.
    if (t.kind == KindPlain) {
        t.target = t.y0;
        t.hasTarget = 1;
    } else if (t.kind == KindFeedback) {
        t.change = t.y0 - c.yLast;
        t.hasChange = 1;
    } else {
        t.change = -110.0f;
        t.hasChange = 1;
    }
}

void fillResult(ContrsTuneResult &r, const ContrsTuning &t)
{
    r.delay = 0.1f * t.tu;
    // vmax is percent per cycle for a full step: 0.05 needs 2000 cycles for 100 % and gives 200. A
    // slope of zero gives 0 instead of a division by zero.
    r.rise = t.vmax != 0.0f ? 10.0f / t.vmax : 0.0f;
    r.filled = 1.0f;
    r.detail = t.detail;
}

// xp, tn, tv and the period of one side from the delay (cycles) and the
// normalised largest slope.
void tuningRule(ContrsController &c, bool cooling, float tu, float v)
{
    float tus, f, n;
    // Short delays use what the other branch yields at tu = 2 (tus 0.2, f = 1 + 0.1 / 0.2 = 1.5, n
    // 2), so the rule has no jump there and f stays bounded as tu goes to 0.
    if (tu < 2.0f) {
        tus = 0.2f;
        f = 1.5f;
        n = 2.0f;
    } else {
        tus = 0.1f * tu;
        f = 1.0f + 0.1f / tus;
        n = tu;
    }
    // V is the rise within the delay. With tu = 100 and v = 0.05, V = 5, g = 0.8, tus = 10 and f =
    // 1.01; with both parts on, x = 8.585 and tn = tv = 16.16.
    const float V = v * n;
    const float g = 0.4f * V / 10.0f + 0.6f;
    ContrsSet &set = c.set[0];
    float &tn = cooling ? set.tnc : set.tnh;
    float &tv = cooling ? set.tvc : set.tvh;
    // A part that is switched off stays off and selects the formula. Both flags are read first
    // because tn and tv are references into the set that the branches overwrite.
    const bool tnOn = tn != BlockOffValue;
    const bool tvOn = tv != BlockOffValue;
    const bool motor = c.cfunc == 4 || c.cfunc == 5;
    float x;
    if (!tnOn && !tvOn) {
        x = f * V;
    } else if (!tnOn) {
        x = 0.5f * V * f;
        tv = V > 10.0f ? (0.95f - 0.05f * V / 10.0f) * tus * f : g * tus * f;
    } else if (!tvOn && motor) {
        // k is 1 up to a tus of half the motor time and 2 from one and a half times it; a larger k
        // widens xp and shortens tn.
        const float k = clampTo(tus / c.w.tt + 0.5f, 1.0f, 2.0f);
        x = 2.6f * V * k / 3.0f;
        tn = 6.0f * g * tus / k;
    } else if (!tvOn) {
        x = 2.6f * V * f;
        tn = 6.0f * tus * f * g;
    } else {
        x = 1.7f * V * f;
        tn = 2.0f * tus * g * f;
        // Both expressions meet at V = 10, where g is 1 and each gives 2 * tus * f.
        tv = V > 10.0f ? (1.055f - 0.055f * V / 10.0f) * 2.0f * tus * f : tn;
    }
    float &xp = cooling ? set.xpc : set.xph;
    // x is a percentage of the measuring range: 8.585 on a range of 0 to 400 gives an xp of about
    // 34.3.
    xp = clampTo((c.rngh - c.rngl) * x * 0.01f, 1.0f, 999.9f);
    if (tn != BlockOffValue)
        tn = clampTo(tn, 1.0f, 9999.0f);
    // The off marker must not be pulled into the range, or the part would be switched on.
    if (tv != BlockOffValue)
        tv = clampTo(tv, 1.0f, 9999.0f);
    (cooling ? c.w.t2 : c.w.t1) = std::fmax(0.25f * tus, 0.4f);
}

// Normalises vmax to a step of 100 %; false when the step's end below 0 %
// leaves less slope than the heating side had.
bool plausible(ContrsTuning &t)
{
    // vmax is overwritten even when the result is false, so this may run just once per
    // identification; judge calls it only where it also ends the phase. dy is not zero, since
    // phaseStep demands at least 5.
    t.vmax = std::fabs(100.0f / t.dy * t.vmax);
    if (t.yb + t.dy >= 0.0f || t.yb <= 0.0f)
        return true;
    // A step from 30 to -100 removes heating as well as adding cooling. With a = 0.3, the slope
    // per 100 % is scaled by 1.3 and 0.3 of the heating slope is taken off, which leaves the
    // cooling share.
    const float a = std::fabs(t.yb / (t.yb + t.dy));
    t.vmax = t.vmax * (a + 1.0f) - a * t.heatVmax;
    return a * t.heatVmax <= t.vmax;
}

// Only a request: detector() carries it out later in the same cycle, and also lifts the freeze.
void resetDetector(ContrsTuning &t) { t.resetRequest = 1; }

void stateStep(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsTuning &t = c.tune;
    const bool request = b->p.b.tuneRequest;
    const float w = c.wPercent;
    switch (t.state) {
    case TuneIdle:
        // The reference follows the setpoint until the step is taken and then stands still, so the
        // identification measures against a fixed value.
        t.wRef = w;
        if (!request) {
            t.phase = PhaseIdle;
            break;
        }
        t.active = 1;
        t.heatCode = t.coolCode = 0;
        t.heat = {};
        t.cool = {};
        t.shortHeating = 1;
        t.dir = direction(c);
        t.driftMode = 1;
        if (t.kind == KindMotor) {
            t.y0 = 0.0f;
            t.change = -110.0f;
            t.hasChange = 1;
            resetDetector(t);
            t.state = TuneMotorClosing;
        } else {
            const bool held = c.prevForced;
            t.y0 = held ? c.yf : 0.0f;
            if (t.kind == KindPlain) {
                t.target = t.y0;
                t.hasTarget = 1;
            } else {
                t.change = t.y0 - c.yLast;
                t.hasChange = 1;
            }
            // An output that was already forced keeps the rest time the detector has gathered, so
            // the wait can be short; otherwise the output jumps to 0 and the wait starts afresh.
            if (!held)
                resetDetector(t);
            t.state = TuneHeatingWait;
        }
        t.hold = 1;
        break;
    case TuneMotorClosing:
        t.wRef = w;
        if (t.phase == PhaseFailed) {
            t.state = TuneEnded;
        } else if (!t.busy) {
            t.change = t.y0;
            t.hasChange = 1;
            t.state = TuneHeatingWait;
        }
        break;
    case TuneHeatingWait:
        t.wRef = w;
        t.heatCode = t.detail;
        if (t.phase == PhaseReady) {
            t.yb = t.kind == KindMotor ? t.y0 : t.yf;
            // xf has the drift taken out; adding it back gives the real process value at the step,
            // which later serves as the reference for cooling.
            t.xs = t.xf + float(t.c) * t.slope;
            // The step is 100 % or whatever the limits leave: from 20 with an upper limit of 100,
            // dy is 80. plausible() scales the slope back to 100 %.
            const float target = t.kind == KindMotor ? clampTo(t.yb + 100.0f, 0.0f, 100.0f)
                                                     : clampTo(t.yb + 100.0f, c.w.ylo, c.w.yhi);
            t.dy = target - t.yb;
            if (t.kind == KindPlain) {
                t.target = target;
                t.hasTarget = 1;
            } else {
                t.change = t.dy;
                t.hasChange = 1;
            }
            // From here the detector keeps extrapolating the drift but leaves xf and yf alone, as
            // the baseline of the identification.
            t.frozen = 1;
            t.state = TuneHeatingIdent;
        } else if (t.phase == PhaseFailed) {
            t.state = TuneEnded;
        }
        break;
    case TuneHeatingIdent:
        if (t.phase == PhaseSucceeded) {
            fillResult(t.heat, t);
            tuningRule(c, false, t.tu, t.vmax);
            // The cooling side gets the heating result first; it remains in force if there is no
            // cooling run or that run fails.
            tuningRule(c, true, t.tu, t.vmax);
            t.shortHeating = 0;
            c.store |= StoreSet0;
            c.paramsChanged = 1;
            t.cool = {};
            t.hold = 0;
            resetDetector(t);
            if (t.cooling) {
                // The cooling step drives the value down from the setpoint towards where heating
                // began, so the sign flips and xs becomes the reference.
                t.dir = -t.dir;
                t.wRef = t.xs;
                t.heatVmax = t.vmax;
                c.restart = 1;
                t.driftMode = 0;
                // phaseStep leaves a finished phase as it is, so without this the cooling wait
                // would never become ready.
                t.phase = PhaseIdle;
                t.state = TuneCoolingWait;
            } else {
                t.state = TuneFinishing;
            }
        } else if (t.phase == PhaseNoResult || t.phase == PhaseFailed) {
            fillResult(t.heat, t);
            t.state = TuneEnded;
        }
        break;
    case TuneFinishing:
        c.store |= StoreSet0 | StoreTuning | StorePeriods;
        t.active = 0;
        t.hold = 0;
        t.shortHeating = t.shortCooling = 0;
        t.state = TuneIdle;
        resetDetector(t);
        break;
    case TuneEnded:
        // The state stays here until the request is withdrawn, so a failed tuning does not restart
        // by itself.
        if (request) {
            t.heatCode = t.heat.detail;
            t.coolCode = t.cool.detail;
        } else {
            c.store |= StoreTuning;
            t.dir = direction(c);
            t.active = 0;
            t.hold = 0;
            t.shortHeating = t.shortCooling = 0;
            c.paramsChanged = 1;
            t.driftMode = 1;
            resetDetector(t);
            t.state = TuneIdle;
        }
        break;
    case TuneCoolingWait: {
        const float x = c.xPercent;
        const float y = c.yLast;
        // The closed loop must have settled with room on both sides: at a setpoint of 50 the value
        // must lie between 45 and 55, and the output more than 10 away from either limit.
        t.busy = std::fabs(w - x) >= 0.1f * w || y <= c.w.ylo + 10.0f || y >= c.w.yhi - 10.0f;
        if (t.phase == PhaseReady) {
            t.shortCooling = 1;
            t.yb = t.yf;
            t.hold = 1;
            const float target = clampTo(-100.0f, c.w.ylo, c.w.yhi);
            // No choice by kind is needed, because contrsTuningInit sets the cooling flag only for
            // a cfunc that gets the plain kind.
            t.target = target;
            t.hasTarget = 1;
            t.dy = target - t.yb;
            t.frozen = 1;
            t.state = TuneCoolingIdent;
        } else if (t.phase == PhaseFailed) {
            t.cool.detail = t.detail;
            t.state = TuneEnded;
        }
        break;
    }
    case TuneCoolingIdent:
        if (t.phase == PhaseSucceeded) {
            fillResult(t.cool, t);
            tuningRule(c, true, t.tu, t.vmax);
            c.paramsChanged = 1;
            t.state = TuneFinishing;
        } else if (t.phase == PhaseNoResult || t.phase == PhaseFailed) {
            // Unlike a failed heating run this goes on to finishing, so the heating result is
            // still stored.
            fillResult(t.cool, t);
            t.coolCode = t.detail;
            t.state = TuneFinishing;
        }
        break;
    default: // a damaged state byte ends the tuning
        t.state = TuneEnded;
        break;
    }
}

void detector(ContrsController &c)
{
    ContrsTuning &t = c.tune;
    const float x = c.xPercent;
    const float y = c.yLast;
    const float band = c.w.tuneBand;
    int count = DetectorCount;
    int window = DetectorWindow;
    if (t.state == TuneCoolingWait && t.heat.delay > 60.0f) {
        // A slow process needs a longer rest: a heating delay of 90 gives 900 cycles and a window
        // of 450.
        count = contrsNearest(t.heat.delay / 0.1f);
        window = count / 2;
    }
    if (t.resetRequest) {
        t.xw = t.xr = t.xf = x;
        t.yf = y;
        t.moving = 1;
        t.c = 0;
        t.slope = 0.0f;
        t.resetRequest = 0;
        t.frozen = 0;
    }
    if (t.driftMode == 1 && t.moving) {
        if (t.c > window) {
            // The mean slope over one window becomes the drift. The value counts as moving while
            // it runs in the tuning direction by a tenth of the band or more per count cycles;
            // with a band of 0.6 and 600 cycles that is 0.0001 per cycle. A slower or opposite
            // drift is accepted and subtracted.
            t.slope = (x - t.xw) / float(t.c);
            t.xw = x;
            t.xr = x;
            t.yf = y;
            t.c = 1;
            t.offset = 0.0f;
            t.moving = t.dir * t.slope >= 0.1f * band / float(count);
        } else {
            t.offset = float(t.c) * t.slope;
            ++t.c;
        }
    } else if (t.driftMode == 0 && t.moving) {
        // In the closed loop no drift is estimated: each time the band is left, the rest count
        // starts again from the present value.
        t.c = 1;
        t.offset = 0.0f;
        t.slope = 0.0f;
        t.xr = x;
        t.yf = y;
        t.moving = 0;
    } else {
        t.offset = float(t.c) * t.slope;
        if (t.c < INT32_MAX)
            ++t.c;
    }
    t.p = x - t.offset;
    if (!t.frozen) {
        if (t.moving || std::fabs(t.xr - t.p) > band) {
            t.moving = 1;
            t.steady = 0;
        } else {
            t.steady = t.c >= count;
        }
        t.xf = 0.85f * t.xf + 0.15f * t.p;
        // The filter jumps to the value when it lags by more than the band, so the baseline does
        // not trail a real change.
        if (std::fabs(t.xf - t.p) > band)
            t.xf = t.p;
        t.yf = 0.85f * t.yf + 0.15f * y;
    }
}

void judge(ContrsController &c, float g, float l)
{
    ContrsTuning &t = c.tune;
    // True when the change so far plus the rise expected during one more delay would pass the
    // reference. With g = 20, tu = 50 and vmax = 0.1, it ends the run once l is below 25.
    const bool reaches = l < t.tu * t.vmax + g;
    switch (t.verdict) {
    case 1:
        // The inflection came after fewer than three slope maxima. plausible() must run first, as
        // the rise compared next uses the normalised slope.
        if (plausible(t))
            t.phase = t.tu * t.vmax >= c.w.tuneMinRise ? PhaseNoResult : PhaseSucceeded;
        else
            t.phase = PhaseFailed;
        t.detail = 5;
        break;
    case 2:
        if (plausible(t)) {
            t.phase = PhaseSucceeded;
            t.detail = 1;
        } else {
            t.phase = PhaseFailed;
            t.detail = 5;
        }
        break;
    case -2:
        if (reaches) {
            if (plausible(t)) {
                t.phase = PhaseSucceeded;
                t.detail = 2;
            } else {
                t.phase = PhaseFailed;
                t.detail = 6;
            }
        }
        break;
    default:
        if (reaches) {
            t.phase = PhaseFailed;
            t.detail = 6;
        }
        break;
    }
}

void identify(ContrsController &c)
{
    ContrsTuning &t = c.tune;
    const float b = c.w.tuneBand;
    const float g = std::fabs(t.p - t.xf);
    const float l = std::fabs(t.wRef - t.offset - t.xf);
    // The value left the baseline by more than the band, away from the reference.
    if ((t.xf < t.wRef && t.p < t.xf - b) || (t.xf >= t.wRef && t.p > t.xf + b)) {
        t.phase = PhaseFailed;
        t.detail = 3;
        return;
    }
    if (t.first) {
        t.verdict = 0;
        t.g0 = g;
        t.maxima = 0;
        t.n = 0;
        t.vmax = 0.0f;
        t.tu = 0.0f;
        t.i = 1;
        t.sumI = t.sumI2 = t.sumD = t.sumDI = 0.0;
        if (l < g) {
            t.phase = PhaseFailed;
            t.detail = 6;
            t.first = 0;
            return;
        }
    } else {
        // Samples are gathered until the value has moved by more than the band; then a line is
        // fitted and a new segment begins at g0.
        const float d = g - t.g0;
        ++t.n;
        const double i = t.i;
        t.sumI += i;
        t.sumI2 += i * i;
        t.sumD += d;
        t.sumDI += double(d) * i;
        ++t.i;
        if (std::fabs(d) <= b) {
            // No usable reaction within the limit; once a maximum has been found, this limit no
            // longer applies.
            if (t.n > IdentifyLimit && t.maxima == 0) {
                t.phase = PhaseFailed;
                t.detail = 4;
                t.first = 0;
                return;
            }
        } else {
            // t.i is one more than the number of samples, because the segment's start at (0, 0)
            // counts as a point but adds nothing to the sums. Even a single sample therefore gives
            // q = 2 * 1 - 1 = 1.
            const double k = t.i;
            const double q = k * t.sumI2 - t.sumI * t.sumI;
            const float slope = float((k * t.sumDI - t.sumI * t.sumD) / q);
            const float intercept = float((t.sumI2 * t.sumD - t.sumDI * t.sumI) / q);
            if (slope >= t.vmax) {
                t.vmax = slope;
                // The delay is where the steepest line cuts the baseline, counted from the step.
                // With n = 100, i = 21, g0 = 4, intercept 0 and slope 0.1 it is 100.5 - 21 - 40 =
                // 39.5.
                t.tu = std::fmax(0.0f, float(t.n) + 0.5f - float(t.i) - (intercept + t.g0) / slope);
                ++t.maxima;
                t.verdict = t.maxima < 3 ? -1 : -2;
            } else if (slope < t.vmax - 0.0183f / float(t.i)) {
                // A negative verdict means the slope may still grow; the sign turns once it falls
                // clearly below the maximum. The margin shrinks with the segment length, 0.00183
                // at i = 10.
                t.verdict = std::int8_t(-t.verdict);
            }
            t.g0 = g;
            t.sumI = t.sumI2 = t.sumD = t.sumDI = 0.0;
            t.i = 1;
        }
    }
    judge(c, g, l);
    t.first = 0;
}

void phaseStep(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsTuning &t = c.tune;
    const bool request = b->p.b.tuneRequest;
    const float x = c.xPercent;
    const float d10 = 0.1f * (b->p.b.config.sphi - b->p.b.config.splo) * c.s;
    if (t.phase == PhaseIdle) {
        t.detail = 0;
        if (request)
            t.phase = PhaseWaiting;
        return;
    }
    // Withdrawing the request fails a running phase at once; the state step sees that in the next
    // cycle.
    if (!request) {
        t.phase = PhaseFailed;
        return;
    }
    switch (t.phase) {
    case PhaseWaiting:
        if (t.steady) {
            if (t.far && !t.busy) {
                t.phase = PhaseReady;
                t.detail = 0;
            } else if (!t.busy) {
                t.detail = 8;
            }
        }
        // Waiting also fails when the value is past the reference by a tenth of the range, or
        // stays near xw for longer than the limit.
        if ((x - t.wRef) * t.dir > d10 || (std::fabs(t.xw - x) < c.w.tuneBand && t.c > IdentifyLimit)) {
            t.phase = PhaseFailed;
            t.detail = 8;
        }
        break;
    case PhaseReady:
        // the state step took the step this cycle
        if (t.state != TuneHeatingIdent && t.state != TuneCoolingIdent)
            break;
        // Too small a step gives no usable slope, for example from 97 with an upper limit of 100.
        if (std::fabs(t.dy) >= 5.0f) {
            t.phase = PhaseIdentifying;
            t.first = 1;
            identify(c);
        } else {
            t.phase = PhaseFailed;
            t.detail = 7;
        }
        break;
    case PhaseIdentifying:
        identify(c);
        break;
    default:
        break;
    }
}

} // namespace

void contrsTuningInit(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsTuning &t = c.tune;
    t = {};
    t.kind = c.cfunc == 5 ? KindFeedback : c.cfunc == 4 ? KindMotor : KindPlain;
    t.cooling = c.cfunc == 3;
    t.dir = direction(c);
    t.driftMode = 1;
    // The first detector cycle then starts from the real process value, not from the zeros set
    // above.
    t.resetRequest = 1;
}

void contrsSelfTuning(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsTuning &t = c.tune;
    const std::uint8_t before = t.phase;
    // the motor kinds are busy while the output stage's last cycle moved
    // or still has a move pending; the cooling wait sets its own
    if (t.state != TuneCoolingWait)
        t.busy = (t.kind != KindPlain) && t.motorBusy;
    stateStep(b);
    detector(c);
    // This needs the reference and sign just set by stateStep, and phaseStep reads the result.
    t.far = (t.wRef - c.xPercent) * t.dir > 0.1f * (b->p.b.config.sphi - b->p.b.config.splo) * c.s;
    phaseStep(b);
    // the end of an identification or a failed wait returns the output
    const bool identifying = t.state == TuneHeatingIdent || t.state == TuneCoolingIdent;
    const bool waiting = t.state == TuneHeatingWait || t.state == TuneCoolingWait || t.state == TuneMotorClosing;
    // Acting only on a change of phase issues the return move once; repeated, a relative change
    // would be requested again in later cycles.
    if (t.phase != before && ((identifying && ended(t.phase)) || (waiting && t.phase == PhaseFailed)))
        release(c);
}
