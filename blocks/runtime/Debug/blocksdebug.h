/*
 * Fixes the byte layout that the cycle functions, the descriptor offsets and the tool share for
 * two probe and two force blocks. Each struct starts with the common header, followed by explicit
 * gaps that put the tool's variables, the input handles and the output values at set offsets. The
 * assertions at the end stop the build when a field moves.
 */
#pragma once
// Instance memory of the probe and force blocks, as the device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
// The header ends at byte 16; without the gap the float would land there instead of at 20.
struct ProbeAInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    float value;    // 20
    BlockHandle x;  // 24
    std::uint8_t spare[4];
};

struct ProbeDInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[2];
    std::int16_t value; // 18
    BlockHandle x;      // 20
    std::uint8_t spare[4];
};

struct ForceAInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    std::int16_t force; // 20
    std::uint8_t gap22[2];
    float value;        // 24
    BlockHandle x;      // 28
    float y;            // 32
    std::uint8_t spare[4];
};

struct Force8Instance {
    BlockInstanceHeader header;
    std::uint8_t gap16[2];
    std::int16_t force;   // 18
    std::int16_t pattern; // 20
    std::uint8_t gap22[2];
    BlockHandle d[8];     // 24 .. 52
    std::uint8_t q[8];    // 56 .. 63
    std::uint8_t spare[4];
};
#pragma pack(pop)

static_assert(offsetof(ProbeAInstance, value) == 20 && offsetof(ProbeAInstance, x) == 24);
static_assert(sizeof(ProbeAInstance) == 32);
static_assert(offsetof(ProbeDInstance, value) == 18 && offsetof(ProbeDInstance, x) == 20);
static_assert(sizeof(ProbeDInstance) == 28);
static_assert(offsetof(ForceAInstance, force) == 20 && offsetof(ForceAInstance, value) == 24);
static_assert(offsetof(ForceAInstance, x) == 28 && offsetof(ForceAInstance, y) == 32);
static_assert(sizeof(ForceAInstance) == 40);
static_assert(offsetof(Force8Instance, force) == 18 && offsetof(Force8Instance, pattern) == 20);
// Eight handles of 4 bytes fill 24 to 55, so the outputs start at 56.
static_assert(offsetof(Force8Instance, d) == 24 && offsetof(Force8Instance, q) == 56);
static_assert(sizeof(Force8Instance) == 68);
