#pragma once
// Small routines every block of the controller library uses.

#include "blockabi.h"

#include <cmath>
#include <cstdint>

// A process value, setpoint or feedback the controllers accept.
inline bool contruValid(float x) { return std::isfinite(x) && std::fabs(x) <= 999999.0f; }

inline float contruClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Times and terms are switched off by the off value.
inline bool contruOn(float value) { return value != BlockOffValue; }

// A counter that, when nonzero, counts down and reports the step to 0.
inline bool contruCountDown(std::int32_t &counter)
{
    if (counter <= 0) // a negative count would run on for ever
        return false;
    --counter;
    return counter == 0;
}
