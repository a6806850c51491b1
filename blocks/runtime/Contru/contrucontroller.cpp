/*
 * Runs one controller for both blocks; a non-null Contru2Extra selects the additional CONTRU2
 * steps. A cycle settles setpoint and process value, compares the deviation with the last one,
 * moves the state machine, runs the tuner, and then lets controlStage produce the outputs. That
 * stage picks the manual value, decides between heating and cooling, runs the PID and feeds either
 * the pulse stage or the motor's step output. Steps talk to each other through flags such as
 * reinit, paramLatch and pulseRestart, which gather during a cycle and are cleared at its end, so
 * the order of the calls is part of the logic.
 */
#include "contrucontroller.h"
#include "contrushared.h"
#include "contrutuner.h"

#include <cmath>
#include <cstring>

namespace {

// The numbers leave the block as isCState and CONTRU2 continues them with 7 and 8, so they cannot
// be renumbered freely.
enum State { Automatic = 0, Tuning = 1, TuningOn = 2, TuningEnded = 3, Fail = 4, Manual = 5, OffState = 6 };
enum Side { SideNone, SideHeating, SideCooling };

// Starts on SpUser and changes to the external setpoint when it is connected and neither the saved
// request nor the input asks for the internal one. The failure input counts just in that external
// case.
void setpointInit(ContruCore &c)
{
    const ContruSettings &s = c.s;
    c.sp = s.spUser;
    float w = s.spUser;
    c.internalSp = 1;
    c.spFail = 0;
    if (!c.spExtConnected) {
        c.spExt = 0;
    } else if (c.nv.spExt == 1) {
        c.spExt = 1;
    } else {
        c.spExt = 0;
        if (!c.inSpInt) {
            c.internalSp = 0;
            w = c.spExtIn;
            c.spFail = c.inSpFail;
        }
    }
    c.w = c.spEff = contruClamp(w, s.spLow, s.spHigh);
}

void setpointCycle(ContruCore &c)
{
    float w;
    if (c.spExtConnected) {
        // The source is chosen afresh in each cycle while the external input is connected;
        // otherwise internalSp keeps the value setpointInit gave it.
        c.internalSp = c.spExt == 1 || c.inSpInt;
        if (c.internalSp) {
            w = c.sp;
            c.spFail = 0;
        } else {
            w = c.spExtIn;
            c.spFail = c.inSpFail;
        }
    } else if (c.internalSp) {
        w = c.sp;
    } else {
        w = 0;
        c.spFail = c.inSpFail;
    }
    c.w = c.spEff = contruClamp(w, c.s.spLow, c.s.spHigh);
}

// The entry flags last until controllerCycle clears them, so controlStage sees them in the cycle
// of the change and can set a starting value once.
void enter(ContruCore &c, int state)
{
    c.state = state;
    if (state == Manual)
        c.manEntry = 1;
    else if (state == Fail)
        c.failEntry = 1;
}

// Makes at most one transition per cycle. Off goes before manual and manual before fail; a test
// starts from automatic when none of them applies, or from manual while manual is asked for.
void stateMachine(ContruCore &c)
{
    const bool off = c.inOff || c.off == 1;
    const bool man = c.inMan || c.man == 1;
    const bool fail = c.pvFail || c.spFail;
    switch (c.state) {
    case Automatic:
        if (off)
            enter(c, OffState);
        else if (man)
            enter(c, Manual);
        else if (fail)
            enter(c, Fail);
        else if (c.tuneStart == 1) {
            c.state = Tuning;
            c.tuningActive = 1;
            c.stopReason = 0;
        }
        break;
    case Fail:
        if (off)
            enter(c, OffState);
        else if (man)
            enter(c, Manual);
        else if (!fail)
            c.state = Automatic;
        break;
    case Manual:
        if (off) {
            enter(c, OffState);
        } else if (man && c.tuneStart == 1) {
            c.state = Tuning;
            // Tuning stops when manual is requested, so the request that led here is dropped; a
            // manual input that is still on ends the test in the next cycle.
            c.man = 0;
            c.tuningActive = 1;
            c.stopReason = 0;
        } else if (man) {
        } else if (fail) {
            enter(c, Fail);
        } else {
            c.state = Automatic;
        }
        break;
    case OffState:
        // Entering needs off == 1, but any value other than 0 keeps the controller off.
        if (c.inOff || c.off != 0)
            break;
        if (man)
            enter(c, Manual);
        else if (fail)
            enter(c, Fail);
        else
            c.state = Automatic;
        break;
    case Tuning:
    case TuningOn:
        // A request ends the test with a reason that decides the next state. Reason 1 covers both
        // a test that is no longer active and a withdrawn tuneStart. TuningEnded lasts a cycle, so
        // tuneStep runs once with that state before the controller moves on.
        if (off)
            c.stopReason = 4;
        else if (man)
            c.stopReason = 3;
        else if (fail)
            c.stopReason = 2;
        else if (c.tuningActive && c.tuneStart == 1)
            break;
        else
            c.stopReason = 1;
        c.state = TuningEnded;
        c.tuningActive = 0;
        break;
    case TuningEnded:
        switch (c.stopReason) {
        case 1: c.state = Automatic; break;
        case 2: enter(c, Fail); break;
        case 3: enter(c, Manual); break;
        case 4: enter(c, OffState); break;
        default: break;
        }
        break;
    default: // no transitions
        break;
    }
    c.outOff = off;
    c.outMan = man;
    c.outFail = fail;
    // The request reads back as whether a test runs; one made in off or fail is therefore dropped
    // in the same cycle.
    c.tuneStart = c.tuningActive;
}

// CONTRU2: states 7 (safety output Y2) and 8 (external output), and a
// return to automatic over three cycles that restarts the ramp first.
void returnToAutomatic(ContruCore &c, Contru2Extra &e)
{
    // The caller's state stays for the first two calls. setpoint2 runs before the state machine,
    // so the chain has seen rtStart by the time the third call sets Automatic.
    if (e.returnCount == 0) {
        e.returnCount = 1;
        e.chain.rtStart = 1;
    } else if (e.returnCount == 1) {
        e.returnCount = 2;
    } else {
        e.returnCount = 0;
        c.state = Automatic;
    }
}

// As stateMachine, with external output and Y2 ranked between off and manual. The way back to
// automatic goes through returnToAutomatic, so it takes three cycles without a request.
void stateMachine2(ContruCore &c, Contru2Extra &e)
{
    const bool off = c.inOff || c.off == 1;
    const bool ext = e.inManExt || e.manExt == 1;
    const bool y2m = e.inManY2 || e.manY2 == 1;
    const bool man = c.inMan || c.man == 1;
    const bool fail = c.pvFail || c.spFail;
    const int before = c.state;
    auto go = [&](int state) {
        // Staying in a state must not raise its entry flag again, or a motor move made on entry
        // would be repeated.
        if (state == c.state)
            return;
        e.returnCount = 0;
        c.state = state;
        if (state == Manual)
            c.manEntry = 1;
        else if (state == Fail)
            c.failEntry = 1;
        else if (state == 7)
            e.y2Entry = 1;
    };
    // The priority from states 0, 4, 5, 7, 8; false when none applies.
    auto byPriority = [&]() {
        // The result is true even when the request names the present state; this is what keeps the
        // callers from starting the return to automatic.
        if (off)
            go(OffState);
        else if (ext)
            go(8);
        else if (y2m)
            go(7);
        else if (man)
            go(Manual);
        else if (fail)
            go(Fail);
        else
            return false;
        return true;
    };
    switch (before) {
    case Automatic:
        if (!byPriority() && c.tuneStart == 1) {
            c.state = Tuning;
            c.tuningActive = 1;
            c.stopReason = 0;
        }
        break;
    case Manual:
        if (!off && !ext && !y2m && man && c.tuneStart == 1) {
            c.state = Tuning;
            // Cleared for the same reason as in stateMachine: a standing manual request would end
            // the test at once.
            c.man = 0;
            c.tuningActive = 1;
            c.stopReason = 0;
        } else if (!byPriority()) {
            returnToAutomatic(c, e);
        }
        break;
    case OffState:
        if (c.inOff || c.off != 0)
            break;
        if (!byPriority())
            returnToAutomatic(c, e);
        break;
    case Fail:
    case 7:
    case 8:
        if (!byPriority())
            returnToAutomatic(c, e);
        break;
    case Tuning:
    case TuningOn:
        // Reasons 5 and 6 lead to states 7 and 8; the ranking is that of byPriority.
        if (off)
            c.stopReason = 4;
        else if (ext)
            c.stopReason = 6;
        else if (y2m)
            c.stopReason = 5;
        else if (man)
            c.stopReason = 3;
        else if (fail)
            c.stopReason = 2;
        else if (c.tuningActive && c.tuneStart == 1)
            break;
        else
            c.stopReason = 1;
        c.state = TuningEnded;
        c.tuningActive = 0;
        break;
    case TuningEnded:
        switch (c.stopReason) {
        // The reason stays 1, so TuningEnded is kept until the return has counted through.
        case 1: returnToAutomatic(c, e); break;
        case 2: go(Fail); break;
        case 3: go(Manual); break;
        case 4: go(OffState); break;
        case 5: go(7); break;
        case 6: go(8); break;
        default: break;
        }
        break;
    default:
        break;
    }
    c.outOff = off;
    c.outMan = man;
    c.outFail = fail;
    e.outManY2 = y2m;
    e.outManExt = ext;
    c.tuneStart = c.tuningActive;
}

// A full table leaves stepIndex at -1. The step output calls then do nothing and both motor
// outputs stay 0; controlStage tries again at the next re-initialisation.
void takeStepOutput(ContruCore &c, ContruStage &stage)
{
    stage.stepIndex = stepOutputTake(&stage.step);
    if (stage.stepIndex >= 0) {
        stepOutputSetTick(stage.stepIndex, c.dt);
        stepOutputSetRunByBlock(stage.stepIndex, true);
    }
}

// CONTRU2's manual values for fail, off, Y2 and external output. The step
// output moves by relative amounts: a written value is a move.
bool holdByState2(ContruCore &c, PidRecord &pid, Contru2Extra &e, bool &handled)
{
    handled = true;
    const bool step = c.s.cfunc == 2;
    const bool feedback = !c.ypFail;
    // A key press left over from manual operation must not move the output in these states.
    if (c.state == OffState || c.state == 7 || c.state == 8)
        c.inkrement = c.dekrement = 0;
    switch (c.state) {
    case Fail:
        c.hold = 1;
        // No output on failure, and also the learned mean for a motor, which is not turned into a
        // move here. reinit is raised in each cycle of the failure.
        if (e.cfail == 0 || (step && e.cfail == 4)) {
            c.manual = 0;
            pid.reinit = 1;
            return true;
        }
        // The value is set on entry; later cycles leave it, so that written values and the keys
        // can change it from there.
        if (!c.failEntry)
            return true;
        if (!step) {
            // The index is cfail: 1 takes the lower limit, 2 the upper, 3 Y2 and 4 the learned
            // mean; other values give 0.
            const float entry[] = {0, c.s.ymin, c.s.ymax, e.y2, e.mean.mean};
            c.manual = entry[e.cfail >= 1 && e.cfail <= 4 ? e.cfail : 0];
        } else if (e.cfail == 2) {
            // With feedback the move is the distance left: ymax 100 at position 30 gives 70
            // percent. Without it a full travel is asked for, which reaches the end from any
            // position.
            c.manual = feedback ? e.ymax - c.yp : 100;
            c.manualChanged = 1;
        } else if (e.cfail == 1) {
            c.manual = feedback ? e.ymin - c.yp : -100;
            c.manualChanged = 1;
        } else { // Y2: as state 7
            // Without feedback just the two ends can be reached: a Y2 above 99.9 drives fully
            // open, one below 1 fully closed, and a value between them moves nothing.
            c.manual = feedback ? e.y2 - c.yp : (e.y2 > 99.9f ? 100 : (e.y2 < 1 ? -100 : 0));
            if (!feedback && c.manual == 0)
                pid.reinit = 1;
            c.manualChanged = 1;
        }
        return true;
    case 7:
        c.hold = 1;
        // An absolute output can be set in each cycle. The motor gets its move on entry alone,
        // since held would add a repeated one to the travel left.
        if (!step) {
            c.manual = e.y2;
        } else if (e.y2Entry) {
            if (feedback)
                c.manual = e.y2 - c.yp;
            else
                c.manual = e.y2 > 99.9f ? 100 : (e.y2 < 1 ? -100 : 0);
            if (!feedback && c.manual == 0)
                pid.reinit = 1;
            c.manualChanged = 1;
        }
        return true;
    case 8:
        c.hold = 1;
        // The external value is an absolute output, so the motor simply stands still in this
        // state.
        if (step) {
            c.manual = 0;
            pid.reinit = 1;
        } else {
            c.manual = e.yext;
        }
        return true;
    default:
        handled = false;
        return false;
    }
}

// Manual output and hold; false skips the manual value's update.
bool holdByState(ContruCore &c, PidRecord &pid, Contru2Extra *e)
{
    const bool step = c.s.cfunc == 2;
    if (e) {
        bool handled;
        const bool update = holdByState2(c, pid, *e, handled);
        if (handled)
            return update;
    }
    switch (c.state) {
    case Automatic:
        // A re-initialised PID is held at 0 for this cycle before automatic operation takes over.
        if (pid.reinit) {
            c.hold = 1;
            c.manual = 0;
            return true;
        }
        c.hold = 0;
        // yMan follows the output in outputStage, so the manual value is already in place when the
        // state changes. For the motor 0 means no move.
        c.manual = step ? 0 : c.yMan;
        return false;
    case Fail:
    // reinit is raised for as long as the state lasts, so the PID starts afresh afterwards.
    case OffState:
        c.hold = 1;
        c.manual = 0;
        pid.reinit = 1;
        return true;
    case Manual:
        c.hold = 1;
        // Manual operation begins at the last output, which yMan holds; a motor begins without a
        // move.
        if (c.manEntry)
            c.manual = step ? 0 : c.yMan;
        return true;
    case Tuning:
    case TuningOn:
    case TuningEnded:
        // hold is not changed here during a test; the value already in the core decides.
        return c.hold;
    default:
        return false;
    }
}

// Finishes the manual value: a newly written YMan replaces it, the two keys ramp it, and the
// working limits bound it. The motor leaves before the ramp because held reads the keys itself.
void manualOutput(ContruCore &c, PidRecord &pid, Contru2Extra *e)
{
    if (!holdByState(c, pid, e))
        return;
    // CONTRU2's states 7 and 8 and the motor's entry moves are not YMan's.
    if (c.manualChanged && !(e && (c.state == 7 || c.state == 8 || (c.s.cfunc == 2 && c.failEntry))))
        c.manual = c.yMan;
    if (c.s.cfunc == 2)
        return; // the step output moves the motor by the change
    const bool up = c.inkrement == 1, down = c.dekrement == 1;
    if (up || down) {
        c.rampTime += c.dt;
        // The ramp runs at 2 percent per second for the first five seconds and at 10 after that:
        // with dt = 0.1, steps of 0.2 and then 1. Both keys together cancel out, but the time goes
        // on counting.
        const float step = c.rampTime < 5 ? c.dt * 2 : c.dt * 10;
        c.manual += step * float(up) - step * float(down);
    } else {
        c.rampTime = 0;
    }
    c.manual = contruClamp(c.manual, c.s.ymin, c.s.ymax);
}

// Keeps the heating and cooling change blocked after a setpoint change until the process value has
// come close, and then for as long again. If the approach takes 40 cycles, freeze drops 40 cycles
// after it. Outside three-point operation the block is renewed in each cycle, so it also applies
// after a return from manual.
void setpointFreeze(ContruCore &c)
{
    const float d = std::fabs(c.w - c.x);
    if ((c.w != c.wPrev && d >= c.s.hyst) || !c.switching) {
        c.counting = 1;
        c.freeze = 1;
        c.freezeCounter = 0;
    } else if (c.counting) {
        // Stops at the largest value, since a process value that does not arrive would otherwise
        // overflow the counter.
        if (c.freezeCounter < INT32_MAX)
            ++c.freezeCounter;
        // Close means within 0.5 percent of the range or within the hysteresis; with range 1000, a
        // deviation below 5 is enough.
        if (d < 0.005f * c.s.range || d < c.s.hyst)
            c.counting = 0;
    } else if (c.freezeCounter > 0) {
        if (--c.freezeCounter == 0)
            c.freeze = 0;
    }
    c.wPrev = c.w;
}

PidSet heatingSet(const ContruSettings &s) { return {s.tn1, s.td1, s.vd1}; }
PidSet coolingSet(const ContruSettings &s) { return {s.tn2, s.td2, s.vd2}; }

// Loads the parameters for the side given by the sign of r, after a re-initialisation or a
// parameter change.
void workingSet(ContruCore &c, PidRecord &pid)
{
    const ContruSettings &s = c.s;
    // If either side works without integral action, Y0 shifts the point where the sides change: y0
    // = 20 and a band of 50 give 10. With both integral times on there is no shift.
    c.bandOffset = contruOn(s.tn1) && contruOn(s.tn2) ? 0 : s.y0 * 0.01f * (c.r >= 0 ? s.pb1 : s.pb2);
    pid.pbActive = s.cfunc == 1 ? s.pb2 : s.pb1;
    // Near zero output the period falls to a fifth, which sideLogic controls while running.
    c.heatPeriod = s.tp1 * (c.nearHeat ? 0.2f : 1);
    c.coolPeriod = (s.cfunc == 1 ? s.tp2 : s.tp1) * (c.nearCool ? 0.2f : 1);
    selectSet(pid, s.cfunc == 1 && c.r < 0 ? coolingSet(s) : heatingSet(s), s.range, s.hyst, c.pulseRestart);
}

void selectSide(ContruCore &c, PidRecord &pid, bool cooling)
{
    selectSet(pid, cooling ? coolingSet(c.s) : heatingSet(c.s), c.s.range, c.s.hyst, c.pulseRestart);
}

// The three-point side logic; returns the side the output may take.
int sideLogic(ContruCore &c, PidRecord &pid)
{
    const ContruSettings &s = c.s;
    const float r = c.r;
    const float xw = c.x - c.w;
    const bool inverse = s.direct == 0;
    const float b = c.bandOffset;
    if (!c.switching || c.freeze)
        c.side = 0;
    switch (c.side) {
    case 1:
        if (r < 0)
            c.side = 2;
        // The limits 5 and 8 lie apart so that an output near one of them does not keep switching
        // the period; each change restarts the pulse.
        if (!c.nearHeat && r < 5) {
            c.nearHeat = 1;
            c.heatPeriod = s.tp1 * 0.2f;
            c.pulseRestart = 1;
        } else if (c.nearHeat && r > 8) {
            c.nearHeat = 0;
            c.heatPeriod = s.tp1;
            c.pulseRestart = 1;
        }
        return SideHeating;
    case 2:
        if (r >= 0) {
            // For the inverse sense with b = 0 and hysteresis 2, x must be more than 2 above w
            // before cooling starts. A demand of -50 or beyond changes sides without this test.
            c.side = 1;
        } else if ((inverse && xw > b + s.hyst) || (!inverse && xw < b - s.hyst) || r <= -50) {
            selectSide(c, pid, true);
            // Set before runPid, so the PID and the pulse stage take the cooling set in this same
            // cycle.
            pid.paramLatch = 1;
            c.side = 3;
        }
        return SideHeating;
    case 3:
        if (r > 0)
            c.side = 4;
        if (!c.nearCool && r > -5) {
            c.nearCool = 1;
            c.coolPeriod = s.tp2 * 0.2f;
            c.pulseRestart = 1;
        } else if (c.nearCool && r < -8) {
            c.nearCool = 0;
            c.coolPeriod = s.tp2;
            c.pulseRestart = 1;
        }
        return SideCooling;
    case 4:
        if (r <= 0) {
            // The mirror of side 2, with the deviation on the other side of the band offset and 50
            // as the overriding demand.
            c.side = 3;
        } else if ((inverse && xw < b - s.hyst) || (!inverse && xw > b + s.hyst) || r >= 50) {
            selectSide(c, pid, false);
            pid.paramLatch = 1;
            c.side = 1;
        }
        return SideCooling;
    default:
        // Without an active side both periods go back to full length, with a restart if one had
        // been shortened.
        if (c.nearHeat || c.nearCool) {
            c.heatPeriod = s.tp1;
            c.coolPeriod = s.tp2;
            c.nearHeat = c.nearCool = 0;
            c.pulseRestart = 1;
        }
        if (c.switching && !c.freeze) {
            selectSide(c, pid, r < 0);
            // After a freeze the sign of r alone picks the side; the deviation is not asked.
            // SideNone leaves this cycle's output uncut.
            c.side = r >= 0 ? 1 : 3;
        }
        return SideNone;
    }
}

// Copies settings and the cycle's hold and manual value into the PID record, then makes one step.
// manualOutput must have run before, since it decides both. The motor needs the increment form,
// the pulse stages the position form.
void runPid(ContruCore &c, PidRecord &pid, const Contru2Extra *e)
{
    const ContruSettings &s = c.s;
    pid.dt = c.dt;
    pid.pbHeat = s.pb1;
    pid.pbActive = s.cfunc == 1 ? s.pb2 : s.pb1;
    pid.fwP = s.fwP;
    pid.fwD = s.fwD;
    pid.ymin = s.ymin;
    pid.ymax = s.ymax;
    pid.y0 = s.y0;
    pid.nzM = s.nzM;
    pid.nzP = s.nzP;
    pid.form = s.cfunc == 2 ? PidIncrement : PidPosition;
    pid.inverse = s.direct == 0;
    pid.incrementVariant = 1;
    // Without the extra record the switch is always off, so CONTRU keeps its integral action.
    pid.pipSwitch = e && (e->pip == 1 || e->inPiP);
    pid.pipMode = e ? std::uint8_t(e->pipMode) : std::uint8_t(PidPipClear);
    pid.hold = c.hold;
    pid.manual = c.manual;
    pidStep(pid);
}

void pulseOutputs(ContruCore &c, ContruStage &stage, float u, const Contru2Extra *e)
{
    const PidRecord &pid = stage.pid;
    const ShapingInputs in{pid.reinit || pid.paramLatch || c.pulseRestart, c.hold != 0, contruOn(pid.tn),
                           c.heatPeriod, c.dt, c.s.ymin, c.s.ymax};
    PulseStage &pulse = stage.pulse;
    // CONTRU2 feeds the PID's output straight to the pulse stage.
    pulse.input = e ? u : shapeOutput(stage.shaping, u, in);
    pulse.restart = c.pulseRestart;
    pulse.paramLatch = pid.paramLatch;
    pulse.dt = c.dt;
    // While the setpoint chain limits the output, CONTRU2 quarters the heating period: 20 s
    // becomes 5 s, or 1 s when it was already shortened near zero.
    pulse.heatPeriod = c.heatPeriod * (e && e->chain.limitActive ? 0.25f : 1);
    pulse.coolPeriod = c.coolPeriod;
    pulseStep(pulse);
    c.y1 = pulse.y1;
    c.y2 = pulse.y2;
}

// Turns the PID's result into the two outputs and the displayed values, in one branch each for
// three-point, two-point and motor operation. Each also keeps yMan at the displayed output, from
// which manual operation starts.
void outputStage(ContruCore &c, ContruStage &stage, int side, Contru2Extra *e)
{
    const ContruSettings &s = c.s;
    PidRecord &pid = stage.pid;
    if (s.cfunc == 1) {
        float u = pid.y;
        // Between the sign change of the PID and the change of side, neither output may run, so
        // the output is held at 0.
        if ((side == SideHeating && u < 0) || (side == SideCooling && u > 0))
            u = 0;
        pulseOutputs(c, stage, u, e);
        c.displayed = c.yMan = u;
        if (u >= 0) {
            c.yAna1 = u;
            c.yAna2 = 0;
            c.y2 = 0;
        } else {
            c.yAna1 = 0;
            c.yAna2 = -u;
        }
    } else if (s.cfunc == 0) {
        pulseOutputs(c, stage, pid.y, e);
        c.y2 = 0;
        c.displayed = c.yAna1 = c.yMan = pid.y;
        c.yAna2 = 0;
    } else {
        const int index = stage.stepIndex;
        // Timing goes over just on a reset or a parameter change, because the step output stops
        // the motor for the cycle in which it takes a new set.
        if (pid.reinit || pid.paramLatch)
            stepOutputSetTiming(index, {s.tMot, s.pb1, s.hyst, s.tpMin, s.range});
        // The PIP switch takes the integral action away too, so the step output then works without
        // carrying a remainder.
        const bool pOnly = !contruOn(pid.tn) || pid.pipSwitch;
        const StepCycleRecord record{c.inkrement, c.dekrement, std::int16_t(pOnly), c.hold,
                                     c.manualChanged, {}, c.w - c.x, c.manual, pid.dy, pid.pd};
        stepOutputPutRecord(index, record);
        stepOutputStep(index, &c.y1, &c.y2);
        bool controlled = true;
        // The override gets the two signals by value and may replace them; controlled is false
        // when it has acted.
        if (e && e->covc != OvcOff) {
            const bool open = c.y1, close = c.y2;
            controlled = !stepOverride(e->overriding, e->covc, pid.reinit, open, close, e->dOvcP, e->dOvcM, c.y1, c.y2);
        }
        if (!c.ypFail && !controlled) {
            c.displayed = c.yp;
        } else if (!c.ypFail) {
            c.displayed = c.yp;
            // With a working feedback no pulse may push past the limit already reached. After an
            // override this cut is skipped.
            if (c.yp >= s.ymax)
                c.y1 = 0;
            else if (c.yp <= s.ymin)
                c.y2 = 0;
        } else {
            c.displayed = BlockOffValue;
        }
        c.yAna1 = c.yAna2 = 0;
        c.yMan = c.displayed;
    }
}

void controlStage(ContruCore &c, ContruStage &stage, Contru2Extra *e)
{
    const ContruSettings &s = c.s;
    PidRecord &pid = stage.pid;
    // Flags are added, not assigned, since init, the setpoint chain and the scheduling may have
    // raised them earlier in the cycle.
    pid.reinit |= c.reinit;
    pid.paramLatch |= c.paramsChanged | c.tunedLatch;
    pid.dLatch |= c.dWeightChanged;
    c.tunedLatch = 0;

    // Sets the stage back to its starting state. A reinit that manualOutput raises further down
    // comes too late for this block and reaches just the working set, the PID and the output
    // stage.
    if (pid.reinit) {
        c.side = 1;
        c.nearHeat = c.nearCool = 0;
        c.pulseRestart = 0;
        c.prevHold = 0;
        c.firstCycle = 1;
        c.counting = c.freeze = 0;
        c.freezeCounter = 0;
        c.wPrev = 0;
        // Covers a controller whose function was changed to motor operation, or which found no
        // free entry at init.
        if (s.cfunc == 2 && stage.stepIndex < 0)
            takeStepOutput(c, stage);
        c.y1 = c.y2 = 0;
        pid.y = pid.dy = BlockOffValue;
        c.lastY = BlockOffValue;
        c.yAna1 = c.yAna2 = 0;
    }

    // The learning band is on the effective setpoint and process value as
    // shown, not on the PID's values of a ratio function.
    if (e && e->cfail == 4)
        meanOutputStep(e->mean, {pid.reinit != 0, c.pvFail || c.spFail, c.displayed, e->wDisplay - e->pv.x,
                                 e->ymXwMax, e->ymLim, c.dt});
    manualOutput(c, pid, e);
    // After a reset lastY holds the off value and not an output, so Y0 stands in for it. After a
    // held cycle the manual value is what the output followed.
    c.r = c.firstCycle ? s.y0 : (c.prevHold ? c.manual : c.lastY);
    c.switching = s.cfunc == 1 && !c.hold && !c.tuningActive;
    setpointFreeze(c);

    pid.w = c.w;
    pid.x = c.x;
    if (pid.reinit || pid.paramLatch) {
        workingSet(c, pid);
        // During a test the new set is loaded but not announced to the PID. The motor keeps the
        // latch, by which outputStage passes on the timing.
        if (c.tuningActive && s.cfunc != 2)
            pid.paramLatch = 0;
    }
    const int side = sideLogic(c, pid);
    runPid(c, pid, e);
    outputStage(c, stage, side, e);

    c.firstCycle = 0;
    c.prevHold = c.hold;
    c.lastY = pid.y;
    // The flags have been used by now; left set, they would reset or reload the PID in each cycle.
    pid.reinit = pid.paramLatch = pid.jump = pid.dLatch = 0;
    c.pulseRestart = 0;
    if (e)
        e->y2Entry = 0;
}

void statusMapping(ContruCore &c)
{
    c.nv.off = c.off;
    c.nv.man = c.man;
    c.nv.spExt = c.spExt;
    // Saved in manual state alone, so that the PID's output, which yMan follows otherwise, does
    // not replace the stored manual value.
    if (c.state == Manual)
        c.nv.manual = c.yMan;
}

// CONTRU2's process value function and setpoint chain: the controller
// works on x_c and w_c; the displayed values keep x and w.
void setpoint2(ContruCore &c, ContruStage &stage, Contru2Extra &e, bool init)
{
    e.pv = pvFunction(e.pvIn);
    SetpointChain &ch = e.chain;
    ch.x = e.pv.x;
    ch.pvFail = c.pvFail;
    ch.state = c.state;
    ch.reinit = stage.pid.reinit || c.reinit;
    ch.spExtConnected = c.spExtConnected;
    ch.inSpInt = c.inSpInt;
    ch.inSpFail = c.inSpFail;
    ch.spExtIn = c.spExtIn;
    ch.spExt = c.spExt;
    ch.sp = c.sp;
    ch.spUser = c.s.spUser;
    ch.spLow = c.s.spLow;
    ch.spHigh = c.s.spHigh;
    ch.dt = c.dt;
    if (init)
        setpointChainInit(ch);
    setpointChainStep(ch);
    c.sp = ch.sp;
    c.s.spUser = ch.spUser;
    c.internalSp = ch.internal;
    c.spFail = ch.spFail;
    e.trackWriteback = ch.writeback;
    // The chain's requests join those already in the record and are used by this cycle's
    // controlStage; after init they wait for the first cycle.
    stage.pid.dLatch |= ch.dLatch;
    stage.pid.paramLatch |= ch.paramLatch;
    if (ch.clearLimited)
        stage.pid.limitedBefore = 0;
    c.pulseRestart |= ch.pulseRestart;
    e.wDisplay = c.spEff = ch.w;
    c.x = e.pv.xc;
    c.w = pvSetpoint(e.pvIn, ch.wPid);
}

void loadSet(ContruSettings &s, const Contru2PidSet &set)
{
    s.pb1 = set.pbHeat;
    s.pb2 = set.pbCool;
    s.tn1 = set.tnHeat;
    s.tn2 = set.tnCool;
    s.td1 = set.tdHeat;
    s.td2 = set.tdCool;
}

// Gain scheduling while no test runs, and set k + 1 as the PID's set.
void schedule2(ContruCore &c, ContruStage &stage, Contru2Extra &e, bool evaluate)
{
    // The limit on tuning.top keeps the set from changing under a running test.
    if (evaluate && c.tuning.top < 11) {
        const GainScheduleInputs in{e.gadapMode, e.gadapHyst, e.gadapTrig[0], e.gadapTrig[1], e.gadapTrig[2],
                                    e.wDisplay, pvDisplayed(e.pv), pvDeviation(e.pv, e.wDisplay), e.parNoIn,
                                    float(e.parNo)};
        const int k = gainSchedule(e.activeSet, in);
        // A new set, or changed parameters in the one in use, raises tunedLatch, which
        // controlStage turns into paramLatch. A jump in the deviation holds this back.
        if ((k != e.activeSet || e.changedSet == k) && !stage.pid.jump)
            c.tunedLatch = 1;
        e.activeSet = k;
    }
    if (e.activeSet < 0 || e.activeSet > 3)
        e.activeSet = 0;
    loadSet(c.s, e.sets[e.activeSet]);
}

// CONTRU2's working limits for two- and three-point operation.
void limits2(ContruCore &c, Contru2Extra &e)
{
    c.s.ymin = e.ymin;
    c.s.ymax = e.ymax;
    // The motor keeps the plain limits, because its override acts on the signals in outputStage.
    if (c.s.cfunc == 2)
        return;
    const OutputLimits l = contru2Limits(
        {e.covc, e.ymin, e.ymax, e.ovcP, e.ovcM, e.chain.limitActive != 0, e.strtY, c.tuningActive != 0});
    c.s.ymin = l.lo;
    c.s.ymax = l.hi;
}

// The tuning rule works on the set that takes its result: set k with
// InpSig, else set 1, so a PI set 1 stays PI while a PID set k runs. The
// working set stays k; the common Vd and Tp change for all.
void tune2(ContruCore &c, Contru2Extra &e)
{
    const int target = e.gadapMode == GadapInpSig ? e.activeSet : 0;
    if (target == e.activeSet) {
        tuneStep(c);
        // The result is copied into the set itself, which is where writeOutputs reads it.
        if (c.writeback)
            e.sets[target] = {c.s.pb1, c.s.pb2, c.s.tn1, c.s.tn2, c.s.td1, c.s.td2};
        return;
    }
    loadSet(c.s, e.sets[target]);
    tuneStep(c);
    if (c.writeback)
        e.sets[target] = {c.s.pb1, c.s.pb2, c.s.tn1, c.s.tn2, c.s.td1, c.s.td2};
    // Needed in each cycle, tuned or not: controlStage would otherwise run with the set loaded for
    // the tuner.
    loadSet(c.s, e.sets[e.activeSet]);
}

// Picks the first state in the ranking of stateMachine2, from the restored requests and the
// inputs. Fail is left to the first cycle.
void initialState2(ContruCore &c, Contru2Extra &e)
{
    e.manY2 = e.nvManY2 == 1;
    e.manExt = e.nvManExt == 1;
    e.chain.second = e.nvSp2 == 1;
    e.activeSet = e.nvSet >= 0 && e.nvSet <= 3 ? e.nvSet : 0;
    e.returnCount = 0;
    if (c.off || c.inOff) {
        c.state = OffState;
    } else if (e.manExt || e.inManExt) {
        c.state = 8;
    } else if (e.manY2 || e.inManY2) {
        c.state = 7;
        // The state machine raises this flag on a change of state, and starting in state 7 is
        // none, so the motor's entry move has to be asked for here.
        e.y2Entry = 1;
    } else if (c.man || c.inMan) {
        c.state = Manual;
        c.yMan = c.nv.manual;
        c.manEntry = 1;
    } else {
        c.state = Automatic;
    }
    e.outManY2 = e.manY2 || e.inManY2;
    e.outManExt = e.manExt || e.inManExt;
}

void statusMapping2(Contru2Extra *e)
{
    if (!e)
        return;
    e->nvManY2 = e->manY2;
    e->nvManExt = e->manExt;
    e->nvSp2 = e->chain.second;
    e->nvSet = e->activeSet;
}

} // namespace

// Builds the starting state from the restored words, which must be in c.nv before the call. The
// stage is zeroed before setpoint2 runs, because the chain leaves flags in it; setpoint, set and
// limits then follow in the order of the cycle.
void controllerInit(ContruCore &c, ContruStage &stage, Contru2Extra *e)
{
    c.writeback = 0;
    c.x = c.pv;
    if (!e)
        setpointInit(c);

    c.off = c.nv.off == 1;
    c.man = c.nv.man == 1;
    c.tuningActive = 0;
    c.stopReason = 0;
    if (e) {
        initialState2(c, *e);
    } else if (c.off || c.inOff) {
        c.state = OffState;
    } else if (c.man || c.inMan) {
        c.state = Manual;
        c.yMan = c.nv.manual;
        c.manEntry = 1;
    } else {
        c.state = Automatic;
    }
    c.outOff = c.off || c.inOff;
    c.outMan = c.man || c.inMan;
    c.outFail = c.pvFail || c.spFail;
    tunerReset(c.tuning);

    std::memset(&stage, 0, sizeof stage);
    // Zeroed memory would name entry 0, which may belong to another controller.
    stage.stepIndex = -1;
    // Makes the first controlStage run its reset.
    stage.pid.reinit = 1;
    c.side = 1;
    c.firstCycle = 1;
    c.nearHeat = c.nearCool = c.pulseRestart = c.prevHold = c.counting = c.freeze = 0;
    if (e) {
        // As CONTRU: Sp starts at SpUser, the SpExt request from the record.
        c.sp = c.s.spUser;
        c.spExt = c.spExtConnected && c.nv.spExt == 1 ? 1 : 0;
        setpoint2(c, stage, *e, true);
        schedule2(c, stage, *e, false); // the restored set; scheduling starts with the cycles
        limits2(c, *e);
    }
    if (c.s.cfunc == 2)
        takeStepOutput(c, stage);
    statusMapping(c);
    statusMapping2(e);
}

void controllerCycle(ContruCore &c, ContruStage &stage, Contru2Extra *e)
{
    c.writeback = 0;
    c.x = c.pv;
    if (e)
        setpoint2(c, stage, *e, false);
    else
        setpointCycle(c);

    const float d = c.w - c.x;
    // A change of the deviation by more than 0.25 percent of the range counts as a jump: with
    // range 1000, from 400 to 403. Parameter changes of that cycle are then not latched.
    if (std::fabs(c.dPrev - d) * 100 / c.s.range > 0.25f) {
        stage.pid.jump = 1;
        c.paramsChanged = 0;
    }
    c.dPrev = d;

    if (e) {
        stateMachine2(c, *e);
        // Follows setpoint2, as it compares the displayed setpoint and process value; the limits
        // come after it because they need the current tuning state.
        schedule2(c, stage, *e, true);
        limits2(c, *e);
    } else {
        stateMachine(c);
    }
    if (e)
        tune2(c, *e);
    else
        tuneStep(c);
    // Comes after the tuner, so that a hold, manual value or set changed there already applies in
    // this cycle.
    controlStage(c, stage, e);
    statusMapping(c);
    statusMapping2(e);
    // controlStage has used the entry flags, so the next cycle does not set the starting values
    // again.
    c.failEntry = c.manEntry = 0;
}
