/*
 * Works out the setpoint of one cycle in a fixed chain of source, boost, start-up, target, ramp
 * and cutback, where a stage works on the value s that the one before left. The latches last one
 * cycle. The Before copies, stored during a step, let the next one detect edges and source
 * changes, so setpointChainInit must run first to give them a true starting point.
 */
#include "setpointchain.h"
#include "contrushared.h"

#include <cmath>
#include <cstring>

namespace {

bool tuning(const SetpointChain &c) { return c.state >= 1 && c.state <= 3; }

void startUpReached(SetpointChain &c, float &s, float q)
{
    c.limitActive = 0;
    c.pulseRestart = 1;
    // A setpoint below strtSp needs no holding phase and ends the circuit at once.
    if (s >= c.strtSp) {
        c.startPhase = 2;
        c.holdTimer = 0;
        s = q;
    } else {
        c.startPhase = 0;
    }
}

void startUpEnter(SetpointChain &c)
{
    c.startPhase = 1;
    c.limitActive = 1;
    c.pulseRestart = 1;
}

void startUp(SetpointChain &c, float &s)
{
    if (!(c.startUp == 1 && !c.pvFail && c.state >= 0 && c.state <= 3)) {
        c.startPhase = 0;
        if (c.limitActive) {
            c.limitActive = 0;
            c.pulseRestart = 1;
        }
        return;
    }
    const float q = s < c.strtSp ? s : c.strtSp;
    // Phase 1 approaches q, 2 holds it and 3 waits. With strtSp 100 and s 200 the circuit starts
    // below 60, holds once x is above 99 and then releases s.
    switch (c.startPhase) {
    case 0:
        // Far below: the circuit starts, or waits in phase 3 while a test runs.
        if (c.x < q - 40) {
            if (tuning(c))
                c.startPhase = 3;
            else
                startUpEnter(c);
        }
        break;
    case 1:
        if (q - c.x >= 1)
            s = q;
        else
            startUpReached(c, s, q);
        break;
    case 2:
        c.holdTimer += c.dt;
        if (c.x < q - 40)
            startUpEnter(c);
        else if (c.holdTimer / 60 > c.strtTime || s < c.strtSp)
            c.startPhase = 0;
        else
            s = q;
        break;
    default:
        if (c.strtSp < c.x && !c.limitActive)
            c.startPhase = 0;
        else if (q - c.x >= 1)
            startUpEnter(c);
        else
            startUpReached(c, s, q);
        break;
    }
    // A test runs on the full output range: an active circuit waits in
    // phase 3; near the setpoint it stays off (phase 0).
    if (tuning(c) && (c.startPhase == 1 || c.startPhase == 2))
        c.startPhase = 3;
}

void cutback(SetpointChain &c)
{
    const bool on = contruOn(c.cutbTime) && c.cutbTime >= 0.1f;
    if (c.reinit || !on || c.target != c.targetBefore || !contruOn(c.target) || c.state != 0) {
        c.cutback = 0;
        return;
    }
    const float r = (c.w - c.wBefore) / c.dt;
    // The distance is rate × time: 0.5 per second, cutbTime 20 and target 200 count as reached
    // above 190; a falling ramp mirrors this.
    const bool reach = (r >= 0 && c.w > c.target - r * c.cutbTime) || (r < 0 && c.w < c.target - r * c.cutbTime);
    switch (c.cutback) {
    // Arms only while w is still outside that distance.
    case 0:
        if (c.w != c.target && !reach)
            c.cutback = 1;
        break;
    case 1:
        if (reach) {
            c.cutback = 2;
            // The PID gets the target early while w keeps ramping; both latches go out with this
            // jump.
            c.wPid = c.target;
            c.dLatch = 1;
            c.paramLatch = 1;
        }
        break;
    default:
        // Until the ramp arrives (or stops short of the target).
        if (c.w == c.target || !c.rampRunning)
            c.cutback = 0;
        else
            c.wPid = c.target;
        break;
    }
}

} // namespace

void setpointChainInit(SetpointChain &c)
{
    c.rtStart = 1;
    c.boostRunning = 0;
    c.boostInBefore = c.inBoost; // an input already on is no edge
    c.rtStartInBefore = c.inRtStart;
    c.startPhase = 0;
    c.cutback = 0;
    c.internalBefore = !c.spExtConnected || c.spExt == 1 || c.inSpInt;
    c.secondBefore = c.second == 1 || c.inSp2;
    c.pvFailBefore = c.pvFail;
    // Gives the ramp a defined value even when a stop or a failure blocks the start request.
    c.ramp = c.x;
    c.wBefore = c.targetBefore = 0;
}

void setpointChainStep(SetpointChain &c)
{
    c.pulseRestart = c.dLatch = c.paramLatch = c.clearLimited = c.writeback = 0;
    c.internal = !c.spExtConnected || c.spExt == 1 || c.inSpInt;
    const bool second = c.second == 1 || c.inSp2;
    bool stopped = c.rtStop == 1 || c.inRtStop;

    // 1. Tracking when the internal setpoint takes over.
    if ((c.inTrack || c.track == 1) && c.spTrack != 0 && !second && c.internal &&
        (c.secondBefore || !c.internalBefore)) {
        // w and spFail still hold the previous cycle's values here; both are renewed further down.
        if (c.spTrack == 1 && !c.spFail) {
            c.spUser = c.sp = c.w;
            // Keeps the source change from restarting the ramp at x, which would lose the tracked
            // value.
            stopped = true;
            c.writeback = 1;
        } else if (c.spTrack == 2 && !c.pvFail && !stopped) {
            c.spUser = c.sp = c.x;
            c.writeback = 1;
        }
    }

    // 2. Requested setpoint.
    float s;
    c.spFail = 0;
    if (second) {
        s = c.sp2;
    } else if (c.internal) {
        s = c.sp;
    } else {
        s = c.spExtIn;
        if (c.spExtMode == 0)
            c.spFail = c.inSpFail;
    }

    // 3. Boost.
    if (!c.boostRunning && (c.boost == 1 || (c.inBoost && !c.boostInBefore))) {
        c.boostRunning = 1;
        c.boostTimer = 0;
    }
    c.boostInBefore = c.inBoost;
    float boostAdd = 0;
    if (c.boostRunning) {
        if (c.boost == 1 || c.inBoost) {
            c.boostTimer += c.dt;
            if (c.boostTimer < c.boostTime * 60) {
                boostAdd = c.boostOffs;
            } else {
                c.boostRunning = 0;
                // With the request cleared, an input that is still on cannot restart the boost
                // without a new edge.
                c.boost = 0;
            }
        } else {
            c.boostRunning = 0;
        }
    }
    // Added before the start-up circuit, so strtSp also caps a boosted setpoint.
    s += boostAdd;

    // 4. Start-up circuit.
    startUp(c, s);

    // 5. Target setpoint.
    const bool profile = c.spExtMode == 1 && !second && !c.internal;
    if (profile) {
        c.target = c.spTargConnected ? c.spTargIn + boostAdd : BlockOffValue;
    } else {
        c.target = s;
        if (!second) {
            c.target = contruClamp(c.target, c.spLow, c.spHigh);
            s = contruClamp(s, c.spLow, c.spHigh);
        }
    }

    // 6. Ramp.
    if ((c.inRtStart && !c.rtStartInBefore) || second != bool(c.secondBefore) || c.internal != c.internalBefore)
        c.rtStart = 1;
    c.rtStartInBefore = c.inRtStart;
    const bool failEnded = c.pvFailBefore && !c.pvFail;
    // A start asked for during a failure lapses at the end of the step, but the end of the failure
    // starts the ramp by itself unless it is stopped.
    if ((c.rtStart == 1 && !stopped && !c.pvFail) || (failEnded && !stopped)) {
        c.ramp = c.x;
        c.dLatch = 1;
        c.paramLatch = 1;
        c.clearLimited = 1;
    }
    const float rate = second ? c.rtSp2 : (double(s) > c.ramp ? c.rtPos : c.rtNeg);
    c.rampRunning = 0;
    if (!(c.rtOff == 1 || c.inRtOff) && !profile && rate != 0 && contruOn(rate)) {
        // Rates are per minute: 0.1 with dt 0.01 s gives about 0.0000167, which a float near 1000
        // would round away, hence the double ramp.
        const double step = double(rate) * c.dt / 60;
        if (std::fabs(double(s) - c.ramp) > step) {
            if (!stopped)
                c.ramp += double(s) > c.ramp ? step : -step;
            c.rampRunning = 1;
            s = float(c.ramp);
        } else {
            // Lands exactly on s, so that w can equal the target in the comparisons cutback makes.
            c.ramp = s;
        }
    } else {
        // Follows s so that a rate switched on later starts from the present setpoint.
        c.ramp = s;
    }
    c.rtStart = 0;

    // 7., 8. Effective setpoint and cutback.
    c.w = c.wPid = s;
    // Needs wBefore and targetBefore of the previous cycle, so it has to run before they are
    // stored below.
    cutback(c);

    c.internalBefore = c.internal;
    c.secondBefore = second;
    c.secondInUse = second;
    c.pvFailBefore = c.pvFail;
    c.wBefore = c.w;
    c.targetBefore = c.target;
}
