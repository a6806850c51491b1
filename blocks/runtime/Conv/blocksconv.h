/*
 * Mirrors seven block instances byte for byte, so that parameters, input handles, outputs and
 * working state can be reached through a plain struct pointer. Every struct opens with the shared
 * header in its first 16 bytes, followed by the parameters where the block has them, then the
 * input handles, then outputs and state kept between cycles. Packing caps member alignment at 4
 * and named gaps fill the holes, so no offset hangs on hidden padding. The asserts at the end stop
 * the build when a checked offset or size moves.
 */
#pragma once
// Instance memory of the conversion blocks, as the device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
// Two independent conversions share this instance: ioct picks how ioctIn becomes y1, ooct how x1
// becomes ooctOut. The resulting bytes are held as floats, one per output.
struct AoctetInstance {
    BlockInstanceHeader header;
    std::int16_t ioct; // 16: bytes -> Y1
    std::int16_t ooct; // 18: X1 -> bytes
    std::uint8_t gap20[4];
    BlockHandle ioctIn[4]; // 24 .. 36
    BlockHandle x1;        // 40
    float y1;              // 44
    float ooctOut[4];      // 48 .. 60
    std::uint8_t spare[4];
};

struct AbinInstance {
    BlockInstanceHeader header;
    std::int16_t select; // 16
    std::uint8_t gap18[2];
    BlockHandle d[8];    // 20 .. 48
    BlockHandle x;       // 52
    std::uint8_t z[8];   // 56 .. 63
    float y;             // 64
    std::uint8_t spare[4];
};

// y1 is a float, so a result beyond the integer range, such as 1e20, still has a place here.
struct TruncInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle x1; // 20
    float y1;       // 24
    std::uint8_t spare[4];
};

struct PulsInstance {
    BlockInstanceHeader header;
    float x0;   // 16
    float x100; // 20
    float puls; // 24: pulses per hour
    std::uint8_t gap28[4];
    BlockHandle x1;  // 32
    std::uint8_t z1; // 36
    std::uint8_t gap37[3];
    float counter;   // 40
};

struct CounInstance {
    BlockInstanceHeader header;
    std::int16_t mode; // 16
    std::uint8_t gap18[2];
    float y0;  // 20
    float min; // 24
    float max; // 28
    std::uint8_t gap32[4];
    BlockHandle up;      // 36
    BlockHandle down;    // 40
    BlockHandle dpreset; // 44
    BlockHandle dreset;  // 48
    BlockHandle preset;  // 52
    std::uint8_t carry;  // 56
    std::uint8_t borrow; // 57
    std::uint8_t gap58[2];
    float count;         // 60
    std::uint8_t previousUp;   // 64
    std::uint8_t previousDown; // 65
    std::uint8_t spare[2];
};

struct MeanInstance {
    BlockInstanceHeader header;
    float valno;       // 16
    std::int16_t unit; // 20
    std::uint8_t gap22[2];
    float sample;      // 24: interval
    std::uint8_t gap28[4];
    BlockHandle disable;  // 32
    BlockHandle reset;    // 36
    BlockHandle sampleIn; // 40
    BlockHandle x1;       // 44
    std::uint8_t ready;   // 48
    std::uint8_t gap49[3];
    float mean;           // 52
    float time;           // 56: time since the last sample
    // Product of sample and unit: a sample of 1 gives 1 second, or 60 once unit is set to minutes.
    float interval;       // 60: seconds
    float hold;           // 64: ready hold time
    float sum;            // 68
    // Bounds valno at 100 values; index, a single byte, covers that range.
    float samples[100];   // 72 .. 472
    std::uint8_t previousSample; // 472
    std::uint8_t previousReset;  // 473
    std::uint8_t firstRound;     // 474
    std::uint8_t index;          // 475
};

struct Coun2Instance {
    BlockInstanceHeader header;
    std::int16_t mode;  // 16
    std::int16_t store; // 18
    float y0;           // 20
    float min;          // 24
    float max;          // 28
    // Doubles as the kept count: a save through the parameters copies count into it, and a valid
    // NV record replaces it at init.
    float initValue;    // 32
    std::uint8_t gap36[4];
    BlockHandle up;      // 40
    BlockHandle down;    // 44
    BlockHandle dpreset; // 48
    BlockHandle dreset;  // 52
    BlockHandle preset;  // 56
    std::uint8_t carry;  // 60
    std::uint8_t borrow; // 61
    std::uint8_t previousUp;   // 62
    std::uint8_t previousDown; // 63
    float count;               // 64
    std::int32_t nvOffset;     // 68: -1 = no record
    std::int32_t countdown;    // 72: cycles to the next save
    std::uint8_t spare[4];
};
#pragma pack(pop)

// The numbers follow from the field sizes: 16 header bytes, two 16-bit modes and 4 gap bytes give
// 24, and four 4-byte handles lead to 40.
static_assert(offsetof(AoctetInstance, ioctIn) == 24 && offsetof(AoctetInstance, x1) == 40);
static_assert(offsetof(AoctetInstance, y1) == 44 && offsetof(AoctetInstance, ooctOut) == 48);
static_assert(sizeof(AoctetInstance) == 68);
static_assert(offsetof(AbinInstance, x) == 52 && offsetof(AbinInstance, z) == 56 && offsetof(AbinInstance, y) == 64);
static_assert(sizeof(AbinInstance) == 72);
static_assert(offsetof(TruncInstance, y1) == 24 && sizeof(TruncInstance) == 32);
static_assert(offsetof(PulsInstance, x1) == 32 && offsetof(PulsInstance, z1) == 36);
static_assert(offsetof(PulsInstance, counter) == 40 && sizeof(PulsInstance) == 44);
static_assert(offsetof(CounInstance, up) == 36 && offsetof(CounInstance, preset) == 52);
static_assert(offsetof(CounInstance, carry) == 56 && offsetof(CounInstance, count) == 60);
static_assert(sizeof(CounInstance) == 68);
static_assert(offsetof(MeanInstance, sample) == 24 && offsetof(MeanInstance, disable) == 32);
static_assert(offsetof(MeanInstance, ready) == 48 && offsetof(MeanInstance, mean) == 52);
// 72 plus 100 floats of 4 bytes is 472, and the four single-byte fields end the struct at 476.
static_assert(offsetof(MeanInstance, samples) == 72 && sizeof(MeanInstance) == 476);
static_assert(offsetof(Coun2Instance, initValue) == 32 && offsetof(Coun2Instance, up) == 40);
static_assert(offsetof(Coun2Instance, carry) == 60 && offsetof(Coun2Instance, count) == 64);
static_assert(offsetof(Coun2Instance, nvOffset) == 68 && sizeof(Coun2Instance) == 80);
