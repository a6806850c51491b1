#pragma once
// CONTRU2's process value functions: the value it controls (x), the value
// the PID sees (x_c) and the PID's setpoint (w_c) for ratio, three-component
// and mean control, and the displayed values.

#include <cstdint>

struct PvFunctionInputs {
    std::int32_t ctype;        // 0 Pv1, 1..3 ratio, 4 three-component, 5 mean
    float pv1, pv2, pv3;
    float ratioOffs, ratioStFac, fac3Komp, facMean;
};

struct PvFunctionValues {
    float x;                   // the controller's process value
    float xc;                  // the process value handed to the PID
    float f;                   // setpoint factor
};

// Division guard: v, or 1e-6 where |v| < 1e-6.
float pvGuard(float v);
PvFunctionValues pvFunction(const PvFunctionInputs &in);
// The PID's setpoint for the effective setpoint w.
float pvSetpoint(const PvFunctionInputs &in, float w);
// XEff / Is_Pv and XwEff / Is_Xw.
inline float pvDisplayed(const PvFunctionValues &v) { return v.x / v.f; }
inline float pvDeviation(const PvFunctionValues &v, float w) { return (v.x - w * v.f) / v.f; }
