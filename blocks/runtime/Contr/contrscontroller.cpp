/*
 * Runs one controller cycle around the output stage: it turns process value and setpoint into a
 * deviation in percent of the range, decides the operating mode and tracks a mean output for
 * sensor failure. The init needs the configuration in b->p.b beforehand and fixes the controller
 * kind and the scaling from it. Each step reloads the tunable values, then runs mode logic,
 * self-tuning, output stage, mean tracker and store step in that order on one shared context.
 * Tuned values return to the configuration at the end of the step.
 */
#include "contrscontroller.h"
#include "contrsoutput.h"
#include "contrstuning.h"

#include <cmath>
#include <cstring>

namespace {

// Set 1 is never selected; it keeps the factory values.
constexpr ContrsSet factorySet = {31.5f, 31.5f, 144.0f, 144.0f, 25.0f, 25.0f};

// xp1, tn1 and tv1 become the heating entries, xp2, tn2 and tv2 the cooling ones.
void takeSet0(ContrsController &c, const ContrsParameters &p)
{
    c.set[0] = {p.xp1, p.xp2, p.tn1, p.tn2, p.tv1, p.tv2};
}

void startCountdown(ContrsController &c)
{
    // The first cycle arms it and restarts the controller, the second counts
    // down, the third returns to automatic.
    if (c.countdown == 0) {
        c.countdown = 2;
        c.restart = 1;
    } else if (c.countdown > 1) {
        --c.countdown;
        // On the way out of a failure the second cycle restarts once more; otherwise only the
        // first one does.
        if (c.mode == ModeFailure)
            c.restart = 1;
    } else {
        c.countdown = 0;
        c.mode = ModeAutomatic;
    }
}

// The mode waits in ModeTuneEnd until the tuner is no longer active; modeLogic then goes on by the
// reason stored here.
void endTuning(ContrsController &c, ContrsEndReason reason)
{
    c.mode = ModeTuneEnd;
    c.endReason = reason;
    c.countdown = 0;
}

// In automatic and while tuning, the tests run by rank: manual operation comes before sensor
// failure, and failure before the state of the tuning request.
void modeLogic(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    if (c.cfunc == 0)
        s.tuneRequest = 0;
    const bool failure = c.sensorFailure;
    switch (c.mode) {
    case ModeAutomatic:
        c.countdown = 0;
        if (s.manual) {
            c.mode = ModeManual;
            c.manualEntered = 1;
        } else if (failure) {
            c.mode = ModeFailure;
            c.failEntered = 1;
        } else if (s.tuneRequest) {
            c.mode = ModeTuneRequested;
        }
        break;
    case ModeTuneRequested:
        if (s.manual)
            endTuning(c, EndManual);
        else if (failure)
            endTuning(c, EndFailure);
        else if (!s.tuneRequest)
            endTuning(c, EndCancelled);
        else if (c.tune.heatCode == 1)
            c.mode = ModeTuning;
        else if (!c.tune.active) {
            c.mode = ModeAutomatic;
            s.tuneRequest = 0;
        }
        break;
    case ModeTuning:
        if (s.manual)
            endTuning(c, EndManual);
        else if (failure)
            endTuning(c, EndFailure);
        else if (!s.tuneRequest)
            endTuning(c, EndCancelled);
        break;
    case ModeFailure:
        if (s.manual) {
            c.mode = ModeManual;
            c.manualEntered = 1;
            c.countdown = 0;
        } else if (!failure) {
            startCountdown(c);
        } else {
            c.countdown = 0;
        }
        break;
    case ModeManual:
        // A tuning request ends manual operation by itself. During a sensor failure it has no
        // effect and is cleared below.
        if (s.tuneRequest && !failure) {
            s.manual = 0;
            c.mode = ModeTuneRequested;
            c.countdown = 0;
        } else if (!s.manual && failure) {
            c.mode = ModeFailure;
            c.failEntered = 1;
            c.countdown = 0;
        } else if (!s.manual) {
            startCountdown(c);
        } else {
            c.countdown = 0;
        }
        break;
    case ModeTuneEnd:
        if (!c.tune.active) {
            if (c.endReason == EndFailure) {
                c.mode = ModeFailure;
                c.failEntered = 1;
            } else if (c.endReason == EndManual) {
                c.mode = ModeManual;
                c.manualEntered = 1;
            } else {
                startCountdown(c);
            }
        }
        break;
    default: // a damaged mode byte starts over in automatic
        c.mode = ModeAutomatic;
        c.countdown = 0;
        break;
    }
    // A request survives in these two modes only. Once cleared, contrsCycle writes 0 back to vOff,
    // so a refused request has to be entered again.
    if (c.mode != ModeTuneRequested && c.mode != ModeTuning)
        s.tuneRequest = 0;
}

// Halving the sum gives a running mean in which a cycle weighs twice as much as the one before it.
// The mean is released into meanValue after the deviation has stayed inside meanBand for more than
// 60 s; a cycle outside starts the time again. With the ceiling of 5 set at init, a mean of 30 is
// released as 5.
void meanOutput(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    if (c.fail != 2)
        return;
    // The limited output: the signal device and the motor stage keep the
    // off marker in y, which must not enter the mean.
    const float y = std::fmax(c.w.ylo, std::fmin(c.y, c.w.yhi));
    c.mean = (c.mean + y) * 0.5f;
    if (b->p.b.failFlag || c.invalid || std::fabs(c.xw) >= c.w.meanBand)
        c.meanTimer = ContrsStep;
    else
        c.meanTimer += ContrsStep;
    if (c.meanTimer > 60.0f) {
        c.meanValue = std::fmin(c.mean, c.w.meanCeiling);
        // Held just above 60, the timer lets each further quiet cycle refresh meanValue and does
        // not grow without end.
        c.meanTimer = 60.1f;
    }
}

void storeStep(ContrsController &c)
{
    // Each record's store always succeeds; storing set 0 asks for the
    // tune-back into the block's parameters.
    static constexpr std::uint8_t order[] = {StoreSetIndex, StoreSet0, StoreTuning, StoreModes, StoreLimits,
                                             StorePeriods};
    for (std::uint8_t bit : order) {
        if (!(c.store & bit))
            continue;
        if (bit == StoreSet0)
            c.tuneBackRequest = 1;
        c.store = std::uint8_t(c.store & ~bit);
    }
    // Drops bits that the list does not name, such as 0x10.
    c.store = 0;
}

} // namespace

void contrsControllerInit(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    const ContrsParameters &p = b->p.b.config;
    std::memset(&c, 0, sizeof c);

    ContrsBlockState &s = b->p.b;
    s.x = 20.0f;
    s.w = 20.0f;
    s.config.splo = -100.0f;
    s.config.sphi = 1200.0f;

    takeSet0(c, p);
    c.set[1] = factorySet;
    c.w = {0.1f, 0.1f, 0.1f, {0.1f, 0.1f}, {0.0f, 0.0f}, 2.0f, 30.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f,
           5.0f, 8.0f, 100.0f, 0.5f, 0.0f};

    c.cfunc = p.cfunc;
    c.cdif = p.cdif;
    c.cact = p.cact;
    c.fail = p.fail;
    c.rngl = p.rngl;
    c.rngh = p.rngh;
    // Percent per process unit: the range -100 to 1200 gives 100 / 1300, about 0.077. An empty
    // range would divide by zero and takes 100 instead.
    c.s = p.rngh == p.rngl ? 100.0f : 100.0f / (p.rngh - p.rngl);

    c.direct = p.cact == 1;
    c.dOnProcess = p.cdif == 0;
    c.piForm = (p.cfunc >= 1 && p.cfunc <= 3) ? 1 : (p.cfunc == 4 || p.cfunc == 5) ? 2 : 0;
    c.feedback = p.cfunc == 5;

    c.ym = 0.0f;
    c.yf = c.w.failOutput;
    c.restart = 1;
    c.changeover = SideHeating;
    c.Tn = c.set[0].tnh;
    c.Tv = c.set[0].tvh;
    c.periodH = c.w.t1;
    c.periodC = c.w.t2;
    c.rememberedW = s.w;
    c.mode = ModeAutomatic;
    contrsTuningInit(b);
}

void contrsControllerStep(ContrsInstance *b)
{
    ContrsController &c = b->p.c;
    ContrsBlockState &s = b->p.b;
    const ContrsParameters &p = s.config;

    // 1: the working values from the configuration, every cycle
    takeSet0(c, p);
    c.w.t1 = p.t1;
    c.w.t2 = p.t2;
    c.w.tp = p.tp;
    c.w.sh = p.sh;
    c.w.tt = p.tt;
    c.w.ylo = p.ylo;
    c.w.yhi = p.yhi;
    if (c.cfunc == 1 || c.cfunc == 2) {
        // one parameter set serves both sides
        c.set[0].xpc = c.set[0].xph;
        c.w.t2 = c.w.t1;
    }

    // 2, 3: deviation in percent of the range; a value that is not a number
    // restarts the controller while it lasts and stays out of its state
    c.invalid = !std::isfinite(s.x) || !std::isfinite(s.w);
    // Both conditions are needed: the flag alone leaves the mode as it is. The exact comparison
    // works because a float holds -31000 exactly.
    c.sensorFailure = s.failFlag && s.x == ContrsSensorBreak;
    if (c.invalid) {
        c.restart = 1;
        c.devMoved = 0;
        c.xw = 0.0f;
        c.e = 0.0f;
        c.xPercent = c.wPercent = 0.0f;
    } else {
        c.xPercent = (s.x - c.rngl) * c.s;
        c.wPercent = (s.w - c.rngl) * c.s;
        c.e = c.wPercent - c.xPercent;
        // The threshold is 0.25 % of the range per cycle, 3.25 units on a span of 1300. Invalid
        // cycles leave ePrev alone, so the next valid one compares with the last valid deviation.
        c.devMoved = std::fabs(c.e - c.ePrev) > 0.25f;
        c.ePrev = c.e;
        c.xw = c.sensorFailure ? ContrsSensorBreak : s.x - s.w;
    }

    // 4
    modeLogic(b);
    contrsSelfTuning(b);
    contrsOutputStage(b);
    meanOutput(b);
    storeStep(c);

    // 5: tail
    if (c.tuneBackRequest) {
        // The next step reloads set 0 and the periods from the configuration, so values changed
        // during this cycle would be lost without this copy. tuneBack then makes contrsCycle pass
        // them on to b->par.
        c.tuneBackRequest = 0;
        s.config.xp1 = c.set[0].xph;
        s.config.xp2 = c.set[0].xpc;
        s.config.tn1 = c.set[0].tnh;
        s.config.tn2 = c.set[0].tnc;
        s.config.tv1 = c.set[0].tvh;
        s.config.tv2 = c.set[0].tvc;
        s.config.t1 = c.w.t1;
        s.config.t2 = c.w.t2;
        s.tuneBack = 1;
    }
}
