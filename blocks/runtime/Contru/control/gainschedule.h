#pragma once
// CONTRU2's gain scheduling: which of the four PID sets (0..3) is active,
// from the deviation, an input signal or the setpoint, process value or
// deviation against three switching points with a hysteresis.

#include <cstdint>

enum GainScheduleMode : std::int32_t {
    GadapOff, GadapDisturb, GadapInpSig, GadapSpEff, GadapPvEff, GadapXwEff,
};

struct GainScheduleInputs {
    std::int32_t mode;
    float hyst, trig1, trig2, trig3;
    float sp, pv, xw;          // Is_Sp, Is_Pv, Is_Xw
    float parNoInput;          // -32000 when unconnected
    float parNoRequest;
};

// The next active set from the present one; a present set outside 0..3
// (a damaged record) counts as set 0.
int gainSchedule(int k, const GainScheduleInputs &in);
