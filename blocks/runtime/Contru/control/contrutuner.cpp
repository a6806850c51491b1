/*
 * Runs a step-response test on the controller's output and turns the curve into PID parameters.
 * tuneStep keeps the outer state and, during a test, calls phaseRule, monitorStep and detect in
 * that order each cycle: phaseRule acts on the subState detect left in the cycle before and sets
 * yMan, monitorStep follows the process value with its drift taken out, and detect judges the
 * result. All of them share the TuningRecord inside ContruCore. While idle the monitor runs alone,
 * so a steady process may already be known when a test is requested.
 */
#include "contrutuner.h"
#include "contrushared.h"

#include "blockconvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// TopStart has to be 0, because tunerReset reaches it by zeroing the record.
enum Top { TopStart = 0, TopIdle = 10, TopTest = 100, TopDone = 120, TopAborted = 121 };
// The order counts: detect tests the range PhPrepHeat to PhCool, and tuneStateOf adds the phase to
// 100, so the heating step shows as 103.
enum Phase { PhStart, PhClose, PhPrepHeat, PhHeat, PhPrepCool, PhCool, PhAborted, PhDone };
enum Message { MsgNone, MsgFound, MsgTimeout, MsgDirection, MsgOvershoot, MsgSmallStep, MsgTooClose };
enum Kind { KindPulse, KindStepOpen, KindStepFeedback };

constexpr float Filter = 10.0f / 11.0f;
constexpr float FilterNew = 1.0f / 11.0f;

std::int32_t samplesOf(float seconds, float dt) { return blockFloatToInt<std::int32_t>(seconds / dt); }

void monitorRestart(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    t.mode = 1;
    t.filterRestart = 1;
    t.direction = std::uint8_t(c.s.direct);
}

void monitorStep(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    const float x = c.x;
    const float out = c.displayed;
    // The window is 60 s, or 120 cycles at dt 0.5. Before the cooling step, a process whose
    // heating Tu was longer than that gets Tu as its window.
    std::int32_t window = samplesOf(60, c.dt);
    if (t.phase == PhPrepCool && t.results.tuHeat > 60)
        window = samplesOf(t.results.tuHeat, c.dt);

    // Everything starts again from the present values, so that nothing from before an output
    // change counts towards a steady state.
    if (t.filterRestart) {
        t.filterRestart = 0;
        t.reference = x;
        t.yf = out;
        t.xf = x;
        t.moving = 1;
        t.last = x;
        t.slope = 0;
        t.counter = 0;
        t.freeze = 0;
    }
    // While the process moves, its slope is measured each time the counter passes half a window.
    // The sign is turned so that the response to a rising output is positive, and moving ends
    // below 0.05 % of the range per window: 0.0083 per cycle for range 1000 and window 60. A drift
    // the other way passes at any rate.
    if (t.mode == 1 && t.moving && t.counter > window / 2) {
        t.reference = x;
        t.yf = out;
        t.slope = (x - t.last) / float(t.counter);
        t.last = x;
        t.counter = 1;
        t.drift = 0;
        const float slope = t.direction ? -t.slope : t.slope;
        if (0.0005f * c.s.range / float(window) > slope)
            t.moving = 0;
    } else if (t.mode != 1 && t.moving) {
        t.reference = x;
        t.yf = out;
        t.slope = 0;
        t.moving = 0;
        t.counter = 1;
        t.drift = 0;
    } else {
        // The accepted slope is extrapolated, so x less the drift stays level while the process
        // keeps drifting at the same rate.
        t.drift = float(t.counter) * t.slope;
        if (t.counter < INT32_MAX)
            ++t.counter;
    }
    t.xc = x - t.drift;
    // During the step, freeze keeps xf at the level before it, which is the baseline detect
    // measures from. Otherwise a departure of more than 0.5 % of the range from the reference
    // counts as moving again.
    if (!t.freeze) {
        const float band = 0.005f * c.s.range;
        if (std::fabs(t.reference - t.xc) > band)
            t.moving = 1;
        t.steady = !t.moving && t.counter > window;
        t.xf = std::fabs(t.xc - t.xf) > band ? t.xc : Filter * t.xf + FilterNew * t.xc;
        t.yf = Filter * t.yf + FilterNew * out;
    }
}

void heatResults(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    t.results.kpHeat = c.s.range / 100;
    // Turns samples into seconds: with dt 0.5 and range 100, a Tu of 40 samples becomes 20 s, a
    // Vmax of 0.2 per sample becomes 0.4 per second, and Tg is 250 s.
    t.results.tuHeat = c.dt * t.tu;
    t.results.vmaxHeat = t.vmax / c.dt;
    t.results.tgHeat = c.s.range / t.results.vmaxHeat;
}

void coolResults(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    t.results.kpCool = c.s.range / 100;
    t.results.tuCool = c.dt * t.tu;
    t.results.vmaxCool = t.vmax / c.dt;
    t.results.tgCool = c.s.range / t.results.vmaxCool;
}

void abortTest(ContruCore &c)
{
    c.tuning.phase = PhAborted;
    // PhStart set the period to 0 for the pulse outputs; the parameter's value comes back here.
    c.heatPeriod = c.s.tp1;
    c.pulseRestart = 1;
}

// Identified data are only worth a rule when they are numbers.
bool usable(float tu, float vmax, float tg) { return std::isfinite(tu) && std::isfinite(vmax) && std::isfinite(tg); }

void applyRule(ContruCore &c)
{
    const TuningResults &res = c.tuning.results;
    float tuH = res.tuHeat, vH = res.vmaxHeat, tgH = res.tgHeat;
    float tuC = res.tuCool, vC = res.vmaxCool, tgC = res.tgCool;
    if (tuH == 0 && tuC == 0)
        return;
    // A Tu of 0 marks a side without data, which borrows the other side's. After the heating test
    // the cooling set is thus tuned from the heating data until a cooling test supplies its own.
    if (tuH == 0) {
        tuH = tuC;
        vH = vC;
        tgH = tgC;
    } else if (tuC == 0) {
        tuC = tuH;
        vC = vH;
        tgC = tgH;
    }
    ContruSettings &s = c.s;
    if (usable(tuH, vH, tgH)) {
        const TuningSet set = tuningRule({s.pb1, s.tn1, s.td1, s.vd1, s.tp1}, tuH, vH, tgH, c.dt, s.cfunc);
        s.pb1 = set.pb;
        s.tn1 = set.tn;
        s.td1 = set.td;
        s.vd1 = set.vd;
        s.tp1 = set.tp;
    }
    if (usable(tuC, vC, tgC)) {
        const TuningSet set = tuningRule({s.pb2, s.tn2, s.td2, s.vd2, s.tp2}, tuC, vC, tgC, c.dt, s.cfunc);
        s.pb2 = set.pb;
        s.tn2 = set.tn;
        s.td2 = set.td;
        s.vd2 = set.vd;
        s.tp2 = set.tp;
    }
    c.writeback = 1;
    c.tunedLatch = 1;
}

// ---- detection ----

void detect(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    const ContruSettings &s = c.s;
    const float x = c.x;
    const float towards = t.wStart - x;
    // For range 1000, setpoint 500 and inverse action, the step needs a value of 450 or less, and
    // a value above 600 fails the test at once.
    const bool far = (t.direction ? -towards : towards) >= 0.05f * s.range;
    const bool beyond = (t.direction ? towards : -towards) > 0.1f * s.range;
    const std::int32_t hour = samplesOf(3600, c.dt);

    // subState is how detect and phaseRule talk: 0 start, 1 waiting for a steady process, 2 ready
    // for the step, 3 measuring, 4 failed, 5 found. phaseRule sets it back to 0 for the next test.
    switch (t.subState) {
    case 0:
        t.message = MsgNone;
        t.subState = 1;
        break;
    case 1:
        if (t.steady && !t.wait) {
            if (far) {
                t.message = MsgNone;
                t.subState = 2;
            } else {
                t.message = MsgTooClose;
            }
        }
        // These two checks come last, so they overrule a go-ahead given above in the same cycle.
        if (t.counter > hour) {
            t.message = MsgTimeout;
            t.subState = 4;
        }
        if (beyond) {
            t.message = MsgTooClose;
            t.subState = 4;
        }
        break;
    case 2:
        // phaseRule has set the step earlier in this cycle. Refusing less than 5 % also keeps
        // tuningNormalise from dividing by zero.
        if (std::fabs(t.step) < 5) {
            t.message = MsgSmallStep;
            t.subState = 4;
        } else {
            t.firstSample = 1;
            t.subState = 3;
        }
        break;
    case 3: {
        const float d = t.xf;
        const float e = 0.005f * s.range;
        // The value left the baseline by more than 0.5 % of the range on the side away from the
        // setpoint.
        if ((t.wStart <= d && t.xc > d + e) || (t.wStart > d && t.xc < d - e)) {
            t.message = MsgDirection;
            t.subState = 4;
            break;
        }
        const float g = std::fabs(t.xc - d);
        const float distance = std::fabs(t.wStart - d);
        if (t.firstSample) {
            t.firstSample = 0;
            t.windowRef = g;
            t.n = 1;
            t.sx = t.sxx = t.sy = t.sxy = 0;
            t.samples = 0;
            t.maxima = 0;
            t.verdict = 0;
            t.tu = 0;
            t.vmax = 0;
            if (g > distance) {
                t.message = MsgOvershoot;
                t.subState = 4;
            }
            break;
        }
        if (t.samples < INT32_MAX)
            ++t.samples;
        const double px = t.n, py = double(g) - double(t.windowRef);
        t.sx += px;
        t.sxx += px * px;
        t.sy += py;
        t.sxy += px * py;
        if (t.n < INT32_MAX)
            ++t.n;
        // A window closes when the value has moved 0.5 % of the range, not after a fixed time, so
        // a slow rise gets more points. At least one point besides the origin has been added by
        // then, which keeps den above zero.
        if (std::fabs(g - t.windowRef) > e) {
            // Least squares over the window's points and the origin.
            const double n = t.n;
            const double den = n * t.sxx - t.sx * t.sx;
            const float slope = float((n * t.sxy - t.sx * t.sy) / den);
            const float b = float((t.sxx * t.sy - t.sx * t.sxy) / den);
            if (slope >= t.vmax && slope > 0) {
                t.vmax = slope;
                // Follows the steepest tangent back to the baseline. With 60 samples, n 11,
                // windowRef 8, b 0 and slope 0.4 this gives 60 - 11 - 20 = 29 samples.
                t.tu = std::max(0.0f, float(t.samples) - float(t.n) - (t.windowRef + b) / slope);
                ++t.maxima;
                t.verdict = t.maxima > 2 ? -2 : -1;
            } else if (slope < t.vmax - s.range * 0.0183f / float(t.n) * 0.01f) {
                t.verdict = t.maxima < 3 ? 1 : 2;
            }
            t.windowRef = g;
            t.n = 1;
            t.sx = t.sxx = t.sy = t.sxy = 0;
        } else if (t.maxima == 0 && t.samples > hour) {
            t.message = MsgTimeout;
            t.subState = 4;
            break;
        }
        bool finish = t.verdict == 1 || t.verdict == 2;
        if (t.verdict == 0 || t.verdict == -1 || t.verdict == -2) {
            // Stops before the setpoint is crossed, reckoning that the rise goes on for another
            // Tu. With Tu 30, Vmax 0.4, g 90 and distance 100 the sum is 102, so the test ends:
            // with a result if the maximum slope was raised at least three times, otherwise as an
            // overshoot.
            if (t.tu * t.vmax + g > distance) {
                if (t.verdict == -2) {
                    finish = true;
                } else {
                    t.message = MsgOvershoot;
                    t.subState = 4;
                }
            }
        }
        if (finish) {
            const bool valid = tuningNormalise(t.vmax, t.step, t.y0, t.savedVmax);
            t.message = MsgFound;
            t.subState = valid ? 5 : 4;
        }
        break;
    }
    default:
        break;
    }
    // A failed test gives the output back.
    if (t.phase >= PhPrepHeat && t.phase <= PhCool && t.subState == 4) {
        // The pulse kind takes yMan as the output itself, the feedback kind as the difference from
        // the displayed output.
        if (t.kind == KindStepOpen)
            c.yMan = -110;
        else if (t.kind == KindStepFeedback)
            c.yMan = t.y0 - c.displayed;
        else
            c.yMan = t.y0;
        c.manualChanged = 1;
    }
}

// ---- test phases ----

void phaseRule(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    const ContruSettings &s = c.s;
    switch (t.phase) {
    case PhStart:
        t.wStart = c.w;
        t.mode = 1;
        t.coolFollows = s.cfunc == 1;
        t.direction = std::uint8_t(s.direct);
        t.kind = s.cfunc == 2 ? (c.ypFail ? KindStepOpen : KindStepFeedback) : KindPulse;
        if (s.cfunc != 2) {
            c.heatPeriod = 0;
            c.pulseRestart = 1;
        }
        // An output already held is the starting level. Otherwise the test starts from 0, and the
        // monitor has to begin again because the output changes.
        if (c.hold) {
            t.y0 = c.displayed;
        } else {
            t.y0 = 0;
            t.filterRestart = 1;
        }
        if (t.kind == KindStepOpen) {
            c.yMan = -110;
            t.wait = 1;
            t.phase = PhClose;
        } else {
            c.yMan = t.kind == KindPulse ? t.y0 : t.y0 - c.displayed;
            t.wait = 0;
            t.phase = PhPrepHeat;
        }
        c.hold = 1;
        c.manualChanged = 1;
        t.subState = 0;
        break;
    case PhClose:
        if (t.subState == 4) {
            t.phase = PhAborted;
            break;
        }
        c.hold = 1;
        // While the step output is still switching, wait stays set and detect cannot give the
        // go-ahead, though it can still fail the test.
        if (c.y1 || c.y2)
            break;
        t.wait = 0;
        c.yMan = t.y0;
        c.manualChanged = 1;
        t.filterRestart = 1;
        t.phase = PhPrepHeat;
        break;
    case PhPrepHeat:
        t.results.msgHeat = t.message;
        if (t.subState == 4) {
            abortTest(c);
        } else if (t.subState == 2) {
            t.startLevel = t.xf - float(t.counter) * t.slope;
            float f = t.y0 + 100;
            if (t.kind == KindStepOpen) {
                t.step = contruClamp(f, 0, 100) - t.y0;
                c.yMan = t.step;
            } else {
                // The limits may shorten the step: y0 30 with ymax 100 leaves 70, and y0 97 leaves
                // 3, which detect refuses.
                f = contruClamp(f, s.ymin, s.ymax);
                t.step = f - t.y0;
                c.yMan = t.kind == KindStepFeedback ? f - t.y0 : f;
            }
            c.manualChanged = 1;
            t.freeze = 1;
            t.phase = PhHeat;
        }
        break;
    case PhHeat:
        if (t.subState == 5) {
            // Clears the cooling data of an earlier test, so that applyRule copies the heating
            // data instead of mixing old and new.
            t.results.msgCool = 0;
            t.results.tuCool = 0;
            t.results.msgHeat = t.message;
            heatResults(c);
            applyRule(c);
            t.resultsReady = 1;
            c.hold = 0;
            t.filterRestart = 1;
            // The controller gets the output back and settles with the new parameters before the
            // cooling step. That test runs in the opposite direction, with the level from before
            // the heating step as its target, and mode 0 takes no slope into account.
            if (t.coolFollows) {
                t.savedVmax = t.vmax;
                t.wStart = t.startLevel;
                t.direction = !t.direction;
                t.mode = 0;
                t.wait = 1;
                t.subState = 0;
                t.phase = PhPrepCool;
            } else {
                t.phase = PhDone;
            }
        } else if (t.subState == 4) {
            t.results.msgHeat = t.message;
            heatResults(c);
            abortTest(c);
        }
        break;
    case PhPrepCool:
        // The cooling step waits until the value is within 1 % of the range of the setpoint and
        // the output is more than 10 away from both limits.
        if (std::fabs(c.x - c.w) < 0.01f * s.range && s.ymin + 10 < c.displayed && c.displayed < s.ymax - 10)
            t.wait = 0;
        t.results.msgCool = t.message;
        if (t.subState == 4) {
            t.phase = PhAborted;
        } else if (t.subState == 2) {
            if (s.cfunc != 2) {
                c.coolPeriod = 0;
                c.pulseRestart = 1;
            }
            float e = -100;
            if (s.ymin > -100)
                e = s.ymin;
            else if (s.ymax < -100)
                e = s.ymax;
            c.yMan = e;
            // The filtered output is the starting level, since the controller was still moving the
            // output until now. From 30 down to -100 the step is -130.
            t.y0 = t.yf;
            c.hold = 1;
            c.manualChanged = 1;
            t.step = e - t.y0;
            t.freeze = 1;
            t.phase = PhCool;
        }
        break;
    case PhCool:
        if (t.subState == 4) {
            // A failed cooling test still ends as done, because the heating parameters were
            // already applied.
            t.resultsReady = 1;
            t.phase = PhDone;
            c.pulseRestart = 1;
            t.results.msgCool = t.message;
            coolResults(c);
            c.coolPeriod = s.tp2;
        } else if (t.subState == 5) {
            t.results.msgCool = t.message;
            coolResults(c);
            applyRule(c);
            t.resultsReady = 1;
            c.hold = 0;
            t.filterRestart = 1;
            t.phase = PhDone;
        }
        break;
    default:
        break;
    }
}

void copyToNv(ContruNvWords &nv, const TuningResults &r)
{
    nv.msgHeat = r.msgHeat;
    nv.msgCool = r.msgCool;
    nv.kpHeat = r.kpHeat;
    nv.tuHeat = r.tuHeat;
    nv.tgHeat = r.tgHeat;
    nv.vmaxHeat = r.vmaxHeat;
    nv.kpCool = r.kpCool;
    nv.tuCool = r.tuCool;
    nv.tgCool = r.tgCool;
    nv.vmaxCool = r.vmaxCool;
}

} // namespace

TuningSet tuningRule(const TuningSet &present, float tu, float vmax, float tg, float dt, int cfunc)
{
    TuningSet set = present;
    const float r = tu / tg;
    const float o = 10 * r;
    // Tu counts as at least two cycles for the times, while the band uses the measured value.
    const float t = std::max(tu, 2 * dt);
    const float u = tu * vmax;
    const float v = 0.6f + 0.4f * o;
    const bool tnOn = contruOn(present.tn);
    const bool tdOn = contruOn(present.td);
    if (tnOn && !tdOn) {
        set.pb = 2.6f * u;
        set.tn = 6 * t * v;
    } else if (tnOn) {
        set.pb = 1.7f * u;
        set.tn = 2 * t * v;
        set.td = 2 * t * (r <= 0.1f ? v : 1.055f - 0.055f * o);
    } else if (tdOn) {
        set.pb = 0.5f * u;
        set.td = t * (r <= 0.1f ? v : 0.95f - 0.05f * o);
    } else {
        set.pb = u;
    }
    if (cfunc != 2)
        set.tp = contruClamp(0.25f * t, 4 * dt, 999);
    set.pb = contruClamp(set.pb, 1, 999);
    // A term that is off keeps its off value, which clamping would turn into a working time.
    if (tnOn)
        set.tn = contruClamp(set.tn, 1, 999999);
    if (tdOn)
        set.td = contruClamp(set.td, 1, 999999);
    const float i = o + 1;
    set.vd = i > 2 ? 2 * i * i - 6 * i + 8 : 4;
    if (cfunc != 2 && tnOn && tdOn) {
        // Series form to the parallel form of the PID law.
        const float tn = set.tn, td = set.td, vd = set.vd;
        // With Tu 20, Vmax 0.5, Tg 200 and dt 1 the rule gives pb 17, tn 40, td 40 and vd 4. The
        // conversion makes them pb 8.5, tn 80, td 15 and vd 1.5.
        const float sum = tn + td;
        set.pb = set.pb * tn / sum;
        set.td = td * (tn * vd - td) / (vd * sum);
        set.vd = (tn * vd - td) / sum;
        set.tn = sum;
    }
    // The conversion lowers pb, so the limits are needed again: 1.2 with equal tn and td becomes
    // 0.6 and is raised to 1.
    set.pb = contruClamp(set.pb, 1, 999);
    if (tnOn)
        set.tn = contruClamp(set.tn, 1, 999999);
    if (tdOn)
        set.td = contruClamp(set.td, 1, 999999);
    return set;
}

bool tuningNormalise(float &vmax, float step, float y0, float savedHeatVmax)
{
    vmax = std::fabs(100 / step) * vmax;
    // A step from heating into cooling also takes heat away, and that share is subtracted. From 30
    // to -100, a is 0.3: a measured 0.65 is scaled to 0.5, times 1.3 is 0.65, and a heating Vmax
    // of 0.2 takes off 0.06, leaving 0.59.
    if (y0 + step < 0) {
        const float a = std::fabs(y0 / (step + y0));
        const float d = y0 > 0 ? savedHeatVmax * a : 0;
        vmax = vmax * (y0 > 0 ? a + 1 : 1) - d;
        return d <= vmax;
    }
    return true;
}

void tunerReset(TuningRecord &t) { std::memset(&t, 0, sizeof t); }

int tuneStateOf(const TuningRecord &t) { return t.top == TopTest ? TopTest + t.phase : t.top; }

void tuneStep(ContruCore &c)
{
    TuningRecord &t = c.tuning;
    if (t.top == TopStart) {
        const ContruNvWords &nv = c.nv;
        t.results = {nv.msgHeat, nv.msgCool, nv.kpHeat, nv.tuHeat, nv.tgHeat, nv.vmaxHeat,
                     nv.kpCool, nv.tuCool, nv.tgCool, nv.vmaxCool};
        monitorRestart(c);
        t.phase = PhStart;
    }
    if (t.top == TopTest || t.top == TopDone || t.top == TopAborted) {
        // During and after a test, manual changes from elsewhere are dropped. This has to come
        // before phaseRule and detect, which set manualChanged for the test's own output.
        c.inkrement = 0;
        c.dekrement = 0;
        c.manualChanged = 0;
        // Withdrawing the request ends a running test, and it is also the way out of TopAborted.
        if (c.tuneStart == 0)
            t.top = TopIdle;
    }
    switch (t.top) {
    case TopStart: t.top = TopIdle; break;
    case TopIdle:
        if (c.tuneStart == 1)
            t.top = TopTest;
        break;
    case TopTest:
        if (t.phase == PhDone)
            t.top = TopDone;
        else if (t.phase == PhAborted)
            t.top = TopAborted;
        break;
    case TopDone:
        t.top = TopIdle;
        // Without clearing the request, the idle state would start another test in the next cycle.
        c.tuneStart = 0;
        break;
    default: break;
    }
    // A change of state only prepares the new one; the first phaseRule call comes a cycle later.
    // Leaving TopTest stops the test's functions at once.
    if (t.top != t.topBefore) {
        t.runTuner = 0;
        t.runMonitor = 0;
        if (t.top == TopTest) {
            t.phase = PhStart;
            t.runTuner = 1;
        } else if (t.top == TopIdle) {
            monitorRestart(c);
            t.runMonitor = 1;
            monitorStep(c);
        }
        t.topBefore = t.top;
    } else if (t.runMonitor) {
        monitorStep(c);
    } else if (t.runTuner) {
        phaseRule(c);
        monitorStep(c);
        detect(c);
    }
    if (t.resultsReady) {
        copyToNv(c.nv, t.results);
        t.resultsReady = 0;
    }
}
