#include "contrucontroller.h"
#include "contrushared.h"
#include "contrutuner.h"

#include <cmath>
#include <cstring>

namespace {

enum State { Automatic = 0, Tuning = 1, TuningOn = 2, TuningEnded = 3, Fail = 4, Manual = 5, OffState = 6 };
enum Side { SideNone, SideHeating, SideCooling };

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

void enter(ContruCore &c, int state)
{
    c.state = state;
    if (state == Manual)
        c.manEntry = 1;
    else if (state == Fail)
        c.failEntry = 1;
}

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
    c.tuneStart = c.tuningActive;
}

void takeStepOutput(ContruCore &c, ContruStage &stage)
{
    stage.stepIndex = stepOutputTake(&stage.step);
    if (stage.stepIndex >= 0) {
        stepOutputSetTick(stage.stepIndex, c.dt);
        stepOutputSetRunByBlock(stage.stepIndex, true);
    }
}

// Manual output and hold; false skips the manual value's update.
bool holdByState(ContruCore &c, PidRecord &pid)
{
    const bool step = c.s.cfunc == 2;
    switch (c.state) {
    case Automatic:
        if (pid.reinit) {
            c.hold = 1;
            c.manual = 0;
            return true;
        }
        c.hold = 0;
        c.manual = step ? 0 : c.yMan;
        return false;
    case Fail:
    case OffState:
        c.hold = 1;
        c.manual = 0;
        pid.reinit = 1;
        return true;
    case Manual:
        c.hold = 1;
        if (c.manEntry)
            c.manual = step ? 0 : c.yMan;
        return true;
    case Tuning:
    case TuningOn:
    case TuningEnded:
        return c.hold;
    default:
        return false;
    }
}

void manualOutput(ContruCore &c, PidRecord &pid)
{
    if (!holdByState(c, pid))
        return;
    if (c.manualChanged)
        c.manual = c.yMan;
    if (c.s.cfunc == 2)
        return; // the step output moves the motor by the change
    const bool up = c.inkrement == 1, down = c.dekrement == 1;
    if (up || down) {
        c.rampTime += c.dt;
        const float step = c.rampTime < 5 ? c.dt * 2 : c.dt * 10;
        c.manual += step * float(up) - step * float(down);
    } else {
        c.rampTime = 0;
    }
    c.manual = contruClamp(c.manual, c.s.ymin, c.s.ymax);
}

void setpointFreeze(ContruCore &c)
{
    const float d = std::fabs(c.w - c.x);
    if ((c.w != c.wPrev && d >= c.s.hyst) || !c.switching) {
        c.counting = 1;
        c.freeze = 1;
        c.freezeCounter = 0;
    } else if (c.counting) {
        if (c.freezeCounter < INT32_MAX)
            ++c.freezeCounter;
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

void workingSet(ContruCore &c, PidRecord &pid)
{
    const ContruSettings &s = c.s;
    c.bandOffset = contruOn(s.tn1) && contruOn(s.tn2) ? 0 : s.y0 * 0.01f * (c.r >= 0 ? s.pb1 : s.pb2);
    pid.pbActive = s.cfunc == 1 ? s.pb2 : s.pb1;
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
            c.side = 1;
        } else if ((inverse && xw > b + s.hyst) || (!inverse && xw < b - s.hyst) || r <= -50) {
            selectSide(c, pid, true);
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
            c.side = 3;
        } else if ((inverse && xw < b - s.hyst) || (!inverse && xw > b + s.hyst) || r >= 50) {
            selectSide(c, pid, false);
            pid.paramLatch = 1;
            c.side = 1;
        }
        return SideCooling;
    default:
        if (c.nearHeat || c.nearCool) {
            c.heatPeriod = s.tp1;
            c.coolPeriod = s.tp2;
            c.nearHeat = c.nearCool = 0;
            c.pulseRestart = 1;
        }
        if (c.switching && !c.freeze) {
            selectSide(c, pid, r < 0);
            c.side = r >= 0 ? 1 : 3;
        }
        return SideNone;
    }
}

void runPid(ContruCore &c, PidRecord &pid)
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
    pid.pipSwitch = 0;
    pid.pipMode = PidPipClear;
    pid.hold = c.hold;
    pid.manual = c.manual;
    pidStep(pid);
}

void pulseOutputs(ContruCore &c, ContruStage &stage, float u)
{
    const PidRecord &pid = stage.pid;
    const ShapingInputs in{pid.reinit || pid.paramLatch || c.pulseRestart, c.hold != 0, contruOn(pid.tn),
                           c.heatPeriod, c.dt, c.s.ymin, c.s.ymax};
    PulseStage &pulse = stage.pulse;
    pulse.input = shapeOutput(stage.shaping, u, in);
    pulse.restart = c.pulseRestart;
    pulse.paramLatch = pid.paramLatch;
    pulse.dt = c.dt;
    pulse.heatPeriod = c.heatPeriod;
    pulse.coolPeriod = c.coolPeriod;
    pulseStep(pulse);
    c.y1 = pulse.y1;
    c.y2 = pulse.y2;
}

void outputStage(ContruCore &c, ContruStage &stage, int side)
{
    const ContruSettings &s = c.s;
    PidRecord &pid = stage.pid;
    if (s.cfunc == 1) {
        float u = pid.y;
        if ((side == SideHeating && u < 0) || (side == SideCooling && u > 0))
            u = 0;
        pulseOutputs(c, stage, u);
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
        pulseOutputs(c, stage, pid.y);
        c.y2 = 0;
        c.displayed = c.yAna1 = c.yMan = pid.y;
        c.yAna2 = 0;
    } else {
        const int index = stage.stepIndex;
        if (pid.reinit || pid.paramLatch)
            stepOutputSetTiming(index, {s.tMot, s.pb1, s.hyst, s.tpMin, s.range});
        const StepCycleRecord record{c.inkrement, c.dekrement, std::int16_t(!contruOn(pid.tn)), c.hold,
                                     c.manualChanged, {}, c.w - c.x, c.manual, pid.dy, pid.pd};
        stepOutputPutRecord(index, record);
        stepOutputStep(index, &c.y1, &c.y2);
        if (!c.ypFail) {
            c.displayed = c.yp;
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

void controlStage(ContruCore &c, ContruStage &stage)
{
    const ContruSettings &s = c.s;
    PidRecord &pid = stage.pid;
    pid.reinit |= c.reinit;
    pid.paramLatch |= c.paramsChanged | c.tunedLatch;
    pid.dLatch |= c.dWeightChanged;
    c.tunedLatch = 0;

    if (pid.reinit) {
        c.side = 1;
        c.nearHeat = c.nearCool = 0;
        c.pulseRestart = 0;
        c.prevHold = 0;
        c.firstCycle = 1;
        c.counting = c.freeze = 0;
        c.freezeCounter = 0;
        c.wPrev = 0;
        if (s.cfunc == 2 && stage.stepIndex < 0)
            takeStepOutput(c, stage);
        c.y1 = c.y2 = 0;
        pid.y = pid.dy = BlockOffValue;
        c.lastY = BlockOffValue;
        c.yAna1 = c.yAna2 = 0;
    }

    manualOutput(c, pid);
    c.r = c.firstCycle ? s.y0 : (c.prevHold ? c.manual : c.lastY);
    c.switching = s.cfunc == 1 && !c.hold && !c.tuningActive;
    setpointFreeze(c);

    pid.w = c.w;
    pid.x = c.x;
    if (pid.reinit || pid.paramLatch) {
        workingSet(c, pid);
        if (c.tuningActive && s.cfunc != 2)
            pid.paramLatch = 0;
    }
    const int side = sideLogic(c, pid);
    runPid(c, pid);
    outputStage(c, stage, side);

    c.firstCycle = 0;
    c.prevHold = c.hold;
    c.lastY = pid.y;
    pid.reinit = pid.paramLatch = pid.jump = pid.dLatch = 0;
    c.pulseRestart = 0;
}

void statusMapping(ContruCore &c)
{
    c.nv.off = c.off;
    c.nv.man = c.man;
    c.nv.spExt = c.spExt;
    if (c.state == Manual)
        c.nv.manual = c.yMan;
}

} // namespace

void controllerInit(ContruCore &c, ContruStage &stage)
{
    c.writeback = 0;
    c.x = c.pv;
    setpointInit(c);

    c.off = c.nv.off == 1;
    c.man = c.nv.man == 1;
    c.tuningActive = 0;
    c.stopReason = 0;
    if (c.off || c.inOff) {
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
    stage.stepIndex = -1;
    stage.pid.reinit = 1;
    c.side = 1;
    c.firstCycle = 1;
    c.nearHeat = c.nearCool = c.pulseRestart = c.prevHold = c.counting = c.freeze = 0;
    if (c.s.cfunc == 2)
        takeStepOutput(c, stage);
    statusMapping(c);
}

void controllerCycle(ContruCore &c, ContruStage &stage)
{
    c.writeback = 0;
    c.x = c.pv;
    setpointCycle(c);

    const float d = c.w - c.x;
    if (std::fabs(c.dPrev - d) * 100 / c.s.range > 0.25f) {
        stage.pid.jump = 1;
        c.paramsChanged = 0;
    }
    c.dPrev = d;

    stateMachine(c);
    tuneStep(c);
    controlStage(c, stage);
    statusMapping(c);
    c.failEntry = c.manEntry = 0;
}
