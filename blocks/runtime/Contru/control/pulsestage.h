#pragma once
// Turns a percent output into the switching outputs heating Y1 and cooling
// Y2: an accumulator gains input × 10 per cycle and loses 1000 per cycle of
// switching; thresholds follow the heating and cooling periods.

#include <cstdint>

#pragma pack(push, 4)
struct PulseStage {
    // ---- inputs (the controller sets them each cycle) ----
    std::uint8_t restart;
    std::uint8_t paramLatch;
    std::uint8_t gap2[2];
    float input;        // percent
    float dt;
    float heatPeriod;
    float coolPeriod;
    // ---- outputs and state ----
    std::uint8_t y1, y2;
    std::uint8_t gap22[2];
    std::int32_t accumulator;
    std::int32_t lower, upper;
    std::int32_t h, c;  // switch-on and cooling thresholds
};
#pragma pack(pop)
static_assert(sizeof(PulseStage) == 44);

void pulseStep(PulseStage &p);
