/*
 * Fixes the memory of eight block layouts byte by byte, one of them shared by AND and OR, so that
 * code using the structs and tables that address values by offset meet at the same places. Each
 * struct opens with the common 16-byte header, followed by input handles, outputs and, where a
 * block needs them, parameters and values kept from cycle to cycle. Named gap and spare members
 * spell out the padding, and the packing limits alignment to four bytes. The assertions at the end
 * stop the build when a checked member moves, so a layout change has to be made in both places.
 */
#pragma once
// Instance memory of the logic blocks, as the device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
struct AndInstance { // AND and OR
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    // An unconnected pin counts as true for AND and as false for OR, so open inputs do not disturb
    // the result of a partly wired block.
    BlockHandle d[4]; // 20 .. 32
    std::uint8_t z1;  // 36
    std::uint8_t notz1;
    std::uint8_t spare[2];
};

struct NotInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d1;    // 20
    std::uint8_t notD1; // 24
    std::uint8_t spare[3];
};

struct BounceInstance {
    BlockInstanceHeader header;
    float delay;   // 16
    std::uint8_t gap20[4];
    BlockHandle d1; // 24
    std::uint8_t z1; // 28
    std::uint8_t gap29[3];
    // The delay in cycles as last computed; with 0.1 s per cycle, 0.3 s gives 3 and 0.7 s gives 6,
    // not 7.
    std::int32_t delayCount;   // 32
    // Starts again when the input changes, which keeps a glitch shorter than the delay away from
    // z1.
    std::uint32_t stableCount; // 36
    std::uint8_t previous;     // 40
    std::uint8_t spare[3];
};

struct ExorInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d1; // 20
    BlockHandle d2; // 24
    std::uint8_t z1; // 28
    std::uint8_t notz1;
    std::uint8_t spare[2];
};

struct FlipInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle signal; // 20
    BlockHandle clock;  // 24
    BlockHandle reset;  // 28
    std::uint8_t z1;    // 32
    std::uint8_t notz1; // 33
    // Last cycle's clock; without it a clock held at 1 would latch the signal again.
    std::uint8_t previousClock; // 34
    std::uint8_t spare;
};

struct MonoInstance {
    BlockInstanceHeader header;
    // With 1 the pulse length comes from the ti1In pin instead of ti1.
    std::int16_t mode1; // 16
    std::int16_t mode2; // 18
    float ti1;          // 20
    float ti2;          // 24
    std::uint8_t gap28[4];
    BlockHandle d1;     // 32
    BlockHandle d2;     // 36
    BlockHandle ti1In;  // 40
    BlockHandle ti2In;  // 44
    std::uint8_t z1;    // 48
    std::uint8_t notz1;
    std::uint8_t z2;
    std::uint8_t notz2;
    std::uint32_t length1; // 52
    std::uint32_t count1;  // 56
    std::uint32_t length2; // 60
    std::uint32_t count2;  // 64
    // Channel 1 fires on a rising edge and channel 2 on a falling one, so both need their input's
    // previous value.
    std::uint8_t previous1; // 68
    std::uint8_t previous2; // 69
    std::uint8_t spare[2];
};

struct StepInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d[10];  // 20 .. 56
    BlockHandle reset;  // 60
    BlockHandle stop;   // 64
    BlockHandle skip;   // 68
    BlockHandle casc;   // 72
    std::uint8_t active; // 76
    std::uint8_t gap77[3];
    float step;          // 80
    std::int32_t current; // 84
    // Kept up to date even while stop holds the block, so a skip edge during the stop does not act
    // afterwards.
    std::int16_t previousSkip; // 88
    std::uint8_t spare[2];
};

struct Time1Instance {
    BlockInstanceHeader header;
    std::int16_t mode; // 16
    std::uint8_t gap18[2];
    float t1;          // 20
    float t2;          // 24
    std::uint8_t gap28[4];
    BlockHandle d1;    // 32
    BlockHandle t1In;  // 36
    BlockHandle t2In;  // 40
    std::uint8_t z1;   // 44
    std::uint8_t notz1;
    std::uint8_t gap46[2];
    std::int32_t onCount;  // 48
    std::int32_t offCount; // 52
    std::uint8_t previous; // 56
    std::uint8_t spare[3];
};
#pragma pack(pop)

static_assert(offsetof(AndInstance, d) == 20 && offsetof(AndInstance, z1) == 36 && sizeof(AndInstance) == 40);
static_assert(offsetof(NotInstance, notD1) == 24 && sizeof(NotInstance) == 28);
static_assert(offsetof(BounceInstance, d1) == 24 && offsetof(BounceInstance, z1) == 28);
static_assert(offsetof(BounceInstance, delayCount) == 32 && offsetof(BounceInstance, stableCount) == 36);
static_assert(offsetof(BounceInstance, previous) == 40 && sizeof(BounceInstance) == 44);
static_assert(offsetof(ExorInstance, z1) == 28 && sizeof(ExorInstance) == 32);
static_assert(offsetof(FlipInstance, z1) == 32 && offsetof(FlipInstance, previousClock) == 34);
static_assert(sizeof(FlipInstance) == 36);
static_assert(offsetof(MonoInstance, ti1) == 20 && offsetof(MonoInstance, d1) == 32);
static_assert(offsetof(MonoInstance, z1) == 48 && offsetof(MonoInstance, notz2) == 51);
static_assert(offsetof(MonoInstance, length1) == 52 && offsetof(MonoInstance, count2) == 64);
static_assert(offsetof(MonoInstance, previous2) == 69 && sizeof(MonoInstance) == 72);
static_assert(offsetof(StepInstance, reset) == 60 && offsetof(StepInstance, casc) == 72);
static_assert(offsetof(StepInstance, active) == 76 && offsetof(StepInstance, step) == 80);
static_assert(offsetof(StepInstance, current) == 84 && offsetof(StepInstance, previousSkip) == 88);
static_assert(sizeof(StepInstance) == 92);
static_assert(offsetof(Time1Instance, t1) == 20 && offsetof(Time1Instance, d1) == 32);
static_assert(offsetof(Time1Instance, z1) == 44 && offsetof(Time1Instance, onCount) == 48);
static_assert(offsetof(Time1Instance, previous) == 56 && sizeof(Time1Instance) == 60);
