/*
 * Fixes the byte layout of the instances that block functions receive as a plain void pointer and
 * cast to one of these types. Packing at 4 caps the alignment, and the gap members write out
 * padding so that offsets can be read off the listing. Handles are four-byte references that the
 * request code resolves through the block arena when it runs, so an instance holds no copy of its
 * input values. The asserts at the end tie the listing to the numbers.
 */
#pragma once
// Instance memory of the older device I/O blocks: parameters from 16 in
// listed order at natural alignment, then the status variable, input cells
// and outputs (bytes together, floats on 4).

#include "blockabi.h"

namespace device1 {

#pragma pack(push, 4)
struct Led {
    BlockInstanceHeader header;
    BlockHandle red;   // 16
    BlockHandle green; // 20
};

struct Key {
    BlockInstanceHeader header;
    BlockHandle enable; // 16
    std::uint8_t z[4];  // 20
};

// Outputs only: clockCycle writes all six, whole numbers held as floats.
struct Clock {
    BlockInstanceHeader header;
    float year, month, day, hour, minute, second; // 16 .. 36
};

struct Relais {
    BlockInstanceHeader header;
    // Four shorts end at 24, already a multiple of 4, so the handles follow without a gap.
    std::int16_t mode[4]; // 16 .. 22
    BlockHandle d[4];     // 24 .. 36
};

struct DigitalInOut {
    BlockInstanceHeader header;
    std::int16_t mode[6]; // 16 .. 26: 1 output, else input
    BlockHandle d[6];     // 28 .. 48
    std::uint8_t z[6];    // 52 .. 57
    std::uint8_t spare[2];
};

// AINP_A1, _A3, _B1, _B3.
struct UniversalInput {
    BlockInstanceHeader header;
    std::int16_t enab, inpT, unit, corr, tcFunc; // 16 .. 24
    // Five shorts end at 26 while the float behind them needs a multiple of 4. StandardInput has
    // just two shorts here and needs no gap, which is why the same field names lie at other
    // offsets there.
    std::uint8_t gap26[2];
    float tFil, bFil, errV, offs, tcTemp;        // 28 .. 44
    float fvMin, fvMax, pvMin, pvMax;            // 48 .. 60
    std::int16_t status;                         // 64
    std::uint8_t valid;                          // 66
    std::uint8_t gap67;
    float y1;                                    // 68
};

// AINP_A2, _A4, _B2, _B4.
struct StandardInput {
    BlockInstanceHeader header;
    std::int16_t enab, inpT;          // 16, 18
    float tFil, bFil, errV;           // 20 .. 28
    float fvMin, fvMax, pvMin, pvMax; // 32 .. 44
    std::int16_t status;              // 48
    std::uint8_t valid;               // 50
    std::uint8_t gap51;
    float y1;                         // 52
};

struct AnalogOutput {
    BlockInstanceHeader header;
    std::int16_t outT;                // 16
    std::uint8_t gap18[2];
    float fvMin, fvMax, pvMin, pvMax; // 20 .. 32
    std::int16_t status;              // 36
    std::uint8_t gap38[2];
    BlockHandle x1;                   // 40
    std::uint8_t valid;               // 44
    std::uint8_t spare[3];
};

struct Counter {
    BlockInstanceHeader header;
    std::int16_t inpT;   // 16
    std::uint8_t gap18[2];
    float rv, time;      // 20, 24
    BlockHandle direction, disable, reset, set, setValue; // 28 .. 44
    std::uint8_t valid;  // 48
    std::uint8_t gap49[3];
    float y1;            // 52
};
#pragma pack(pop)

// A field inserted, dropped or resized stops the build here instead of silently shifting what
// follows. Led also pins the header to 16 bytes: 24 less two handles of 4.
static_assert(sizeof(Led) == 24 && sizeof(Key) == 24 && offsetof(Key, z) == 20);
static_assert(sizeof(Clock) == 40 && offsetof(Clock, second) == 36);
static_assert(sizeof(Relais) == 40 && offsetof(Relais, d) == 24);
static_assert(sizeof(DigitalInOut) == 60 && offsetof(DigitalInOut, d) == 28 && offsetof(DigitalInOut, z) == 52);
static_assert(sizeof(UniversalInput) == 72 && offsetof(UniversalInput, tFil) == 28);
static_assert(offsetof(UniversalInput, pvMax) == 60 && offsetof(UniversalInput, status) == 64);
static_assert(offsetof(UniversalInput, valid) == 66 && offsetof(UniversalInput, y1) == 68);
static_assert(sizeof(StandardInput) == 56 && offsetof(StandardInput, tFil) == 20 && offsetof(StandardInput, pvMax) == 44);
static_assert(offsetof(StandardInput, status) == 48 && offsetof(StandardInput, y1) == 52);
static_assert(sizeof(AnalogOutput) == 48 && offsetof(AnalogOutput, fvMin) == 20 && offsetof(AnalogOutput, status) == 36);
static_assert(offsetof(AnalogOutput, x1) == 40 && offsetof(AnalogOutput, valid) == 44);
static_assert(sizeof(Counter) == 56 && offsetof(Counter, direction) == 28 && offsetof(Counter, setValue) == 44);
static_assert(offsetof(Counter, valid) == 48 && offsetof(Counter, y1) == 52);

} // namespace device1
