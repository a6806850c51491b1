#pragma once
// The process PLANTTUTG simulates: a heating and a cooling branch, each two
// first-order lags fitted to a delay time Tu and a balance time Tg, summed
// and delayed by a dead time; with a motor the two switching inputs move an
// actuator whose position drives the heating branch. One Euler step per
// block cycle. Everything lives in the block's instance memory.

#include <cstdint>

constexpr int PlantLagSlots = 10;
constexpr int PlantRingSize = 200;

#pragma pack(push, 4)
struct LagBranch {
    float dt;
    float t1, t2;        // seconds
    float gain;
    std::int32_t order;  // lags in series, 2
    float input;
    float output;
    float state[PlantLagSlots];
};

// The dead time as a ring of 200 values; a dead time beyond 199 cycles
// stores the mean of every l cycles.
struct DeadTimeLine {
    float dt;
    float deadTime;
    float input;
    float output;
    float ring[PlantRingSize];
    float accumulator;
    std::int32_t readIndex, writeIndex;
    std::int32_t decimation, counter;
};

struct PlantInputs {
    std::uint8_t y1, y2, reset;
    std::uint8_t gap3;
    float av1, av2, disY, disX;
};

struct PlantSettings {
    float totT, kp1, tu1, tg1, kp2, tu2, tg2, offs, tm;
};

struct PlantModel {
    PlantInputs in;
    float dt;              // seconds, taken at init
    std::int32_t motor;
    PlantSettings p;
    float pv;
    float position;        // percent
    LagBranch heat, cool;
    DeadTimeLine line;
    float heatInput, coolInput, sum;
};
#pragma pack(pop)

// T1 and T2 of two lags in series whose step response has the delay time tu
// and the balance time tg of its inflection tangent, and the halvings each
// bisection took (200 at most).
struct LagFit {
    float t1, t2;
    int shapeHalvings, scaleHalvings;
};
LagFit plantFit(float tu, float tg);

// Equilibrium with the present inputs (init and reset).
void plantInitialise(PlantModel &m);
// One cycle; a reset initialises instead. Changed parameters refit the
// branches and re-index the dead time without touching the states.
void plantStep(PlantModel &m, bool paramsChanged);
