#pragma once
// CONTRU2's setpoint processing before the process value function:
// tracking, the requested setpoint (internal, second or external), boost,
// start-up circuit, target setpoint, ramp and cutback. The record lives in
// the controller's instance memory; the controller sets the inputs before
// each step and reads the outputs.

#include <cstdint>

#pragma pack(push, 4)
struct SetpointChain {
    // ---- parameters ----
    std::int32_t spTrack;      // 0 off, 1 TrackSp, 2 TrackPv
    std::int32_t spExtMode;    // 0 signal, 1 profile
    std::int32_t startUp;
    float spUser, sp2, spLow, spHigh;
    float rtPos, rtNeg, rtSp2;
    float strtSp, strtTime;    // minutes
    float boostOffs, boostTime; // minutes
    float cutbTime;            // seconds, -32000 off
    float dt;
    // ---- inputs of the cycle ----
    std::uint8_t spExtConnected, spTargConnected, inSpInt, inSp2;
    std::uint8_t inSpFail, inTrack, inBoost, inRtStart;
    std::uint8_t inRtStop, inRtOff, pvFail, reinit;
    std::int32_t state;        // operating state
    float x, spExtIn, spTargIn;
    // requests, read and written back
    std::int16_t spExt, second, boost, rtStart, rtStop, rtOff, track;
    std::uint8_t gap14[2];
    float sp;                  // variable Sp
    // ---- outputs ----
    float w;                   // effective setpoint
    float wPid;                // the PID's setpoint before the process value function
    float target;
    std::uint8_t internal, secondInUse, spFail, rampRunning;
    std::uint8_t limitActive;  // start-up output limit
    std::uint8_t pulseRestart, dLatch, paramLatch;
    std::uint8_t clearLimited, writeback, gap2[2];
    // ---- state ----
    std::uint8_t internalBefore, secondBefore, boostRunning, boostInBefore;
    std::uint8_t rtStartInBefore, pvFailBefore, gap6[2];
    std::int32_t startPhase, cutback;
    float boostTimer, holdTimer;
    double ramp;               // the ramp value
    float wBefore, targetBefore;
};
#pragma pack(pop)

// Ramp start requested, boost expired, start-up phase 0, cutback 0.
void setpointChainInit(SetpointChain &c);
void setpointChainStep(SetpointChain &c);
