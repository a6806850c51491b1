#pragma once
// The PID law both controllers share: position form for two- and
// three-point operation, increment form for the step output. The record
// lives in the controller's instance memory, so it holds plain fields only:
// the controller sets the inputs before each step and reads the outputs.

#include <cstdint>

enum PidForm : std::uint8_t { PidPosition = 1, PidIncrement = 2 };
enum PidPipMode : std::uint8_t { PidPipClear = 0, PidPipStop = 1, PidPipDecay = 2 };

#pragma pack(push, 4)
struct PidRecord {
    // ---- inputs ----
    std::uint8_t reinit;       // reinit latch
    std::uint8_t hold;         // output held (manual, off, fail, tuning)
    std::uint8_t paramLatch;
    std::uint8_t jump;         // deviation jump this cycle
    std::uint8_t pipSwitch;
    std::uint8_t dLatch;       // D weighting changed
    std::uint8_t form;         // PidForm
    std::uint8_t inverse;      // 1 inverse action, 0 direct
    std::uint8_t incrementVariant; // always 1
    std::uint8_t pipMode;      // PidPipMode
    std::uint8_t gap10[2];
    float w, x, manual;
    float dt;
    float pbHeat, pbActive;
    float tn, td, vd;
    float fwP, fwD;
    float ymin, ymax, y0;
    float nzM, nzP;            // dead bands for w - x > 0 and < 0
    // ---- outputs ----
    float pd;                  // (P + D) with the previous step's heating gain
    float y;                   // position form; -32000 in increment form
    float dy;                  // increment form; -32000 in position form
    float yProp, yInte, yDiff;
    // ---- state ----
    float e;                   // dead-banded error
    float fPrev;               // previous D input
    float p;                   // P error
    float d;                   // D part
    float u, uVd;              // D filter coefficient, u × Vd
    float rPrev;               // previous P + D (increment form)
    float kpHeat, kpActive;
    float q;                   // dt / Tn
    float awError;             // anti-windup error for the next step
    float integral;
    float s;                   // weighting factor
    float offset;
    float gain;
    std::uint8_t heldBefore;
    std::uint8_t limitedBefore;
    std::uint8_t gap[2];
};
#pragma pack(pop)
static_assert(sizeof(PidRecord) == 164);

void pidStep(PidRecord &r);

// One parameter set of the PID (heating or cooling side).
struct PidSet {
    float tn, td, vd;
};

// Takes the side's set when it differs from the record's; close to the
// setpoint (within 1 % of the range plus the hysteresis) the integral
// restarts bumplessly through the parameter latch. Always asks the pulse
// stage for a restart.
void selectSet(PidRecord &r, const PidSet &set, float range, float hyst, std::uint8_t &pulseRestart);
