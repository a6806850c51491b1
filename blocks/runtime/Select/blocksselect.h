/*
 * Defines the memory image of each selection block, on which the init and cycle functions work and
 * which the pin descriptors address by byte offset. Each image starts with the common 16-byte
 * header, followed by the parameters if there are any, a 4-byte gap, the input handles, the
 * outputs and lastly internal state or spare bytes. Inputs are handles to values held elsewhere,
 * while parameters and outputs are stored in place. Member order, packing and sizes are therefore
 * fixed, and the assertions at the end stop the build when a checked one moves.
 */
#pragma once
// Instance memory of the selection blocks, as the device lays it out.
// Binary outputs take 4 bytes (the value in the first) except 2OF3's errors.

#include "blockabi.h"

#pragma pack(push, 4)
struct SeldInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d[4];   // 20 .. 32
    BlockHandle seld1;  // 36
    BlockHandle seld2;  // 40
    BlockHandle select; // 44
    // Only the first byte is written by the cycle; the other three fill the slot so that casc
    // lands on 52.
    std::uint8_t z1[4]; // 48
    float casc;         // 52
    std::uint8_t spare[4];
};

struct ExtrInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle x[3]; // 20 .. 28
    float max, mid, min;          // 32, 36, 40
    // Input numbers 1 to 3 belonging to the values above, or 0 when no input was valid. They are
    // stored as floats because their pins are analog outputs.
    float maxNo, midNo, minNo;    // 44, 48, 52
    std::uint8_t spare[4];
};

struct PeakInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle stop;  // 20
    BlockHandle reset; // 24
    BlockHandle x1;    // 28
    float max;         // 32
    float min;         // 36
    // Kept apart from the outputs, since max and min start at 0 while these start at the first
    // input value.
    float lowest;      // 40: running minimum
    float highest;     // 44: running maximum
};

struct TrstInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle hold; // 20
    BlockHandle x1;   // 24
    float y1;         // 28
    std::uint8_t spare[4];
};

struct SelcInstance {
    BlockInstanceHeader header;
    // The eight constants lie directly one after the other, as the parameter descriptors and the
    // 32 parameter bytes in the type table expect.
    float c1[4]; // 16 .. 28
    float c2[4]; // 32 .. 44
    std::uint8_t gap48[4];
    BlockHandle d1; // 52
    float y[4];     // 56 .. 68
    std::uint8_t spare[4];
};

struct SelpInstance {
    BlockInstanceHeader header;
    // Chosen by selector values 0 to 2; value 3 takes x1 instead.
    float c[3]; // 16 .. 24
    std::uint8_t gap28[4];
    BlockHandle d1; // 32
    BlockHandle d2; // 36
    BlockHandle x1; // 40
    float y1;       // 44
    std::uint8_t spare[4];
};

struct Selv1Instance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d1;   // 20
    BlockHandle d2;   // 24
    BlockHandle x[4]; // 28 .. 40
    float y1;         // 44
    std::uint8_t spare[4];
};

struct SoutInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle d1; // 20
    BlockHandle d2; // 24
    BlockHandle x1; // 28
    float y[4];     // 32 .. 44
    std::uint8_t spare[4];
};

struct RezeptInstance {
    BlockInstanceHeader header;
    // First index is the recipe, second the output. The cycle overwrites a row when the store
    // input rises, so these parameters also change at run time.
    float set[5][4]; // 16 .. 92
    std::uint8_t gap96[4];
    BlockHandle store;  // 100
    BlockHandle manual; // 104
    BlockHandle x[4];   // 108 .. 120
    BlockHandle setNo;  // 124
    float y[4];         // 128 .. 140
    float casc;         // 144
    // Store signal of the previous cycle, needed to recognise the step from 0 to 1.
    std::int32_t lastStore; // 148
};

struct TwoOfThreeInstance {
    BlockInstanceHeader header;
    // Largest difference at which two inputs still count as agreeing.
    float diff; // 16
    std::uint8_t gap20[4];
    BlockHandle fail[3]; // 24 .. 32
    BlockHandle off;     // 36
    // Value and weight handles alternate, so each input takes 8 bytes, and input 2 starts at 48.
    struct {
        BlockHandle x;      // 40, 48, 56
        BlockHandle weight; // 44, 52, 60
    } in[3];
    // The two errors share one 4-byte slot as single bytes; the gap after them brings y1 to 68.
    std::uint8_t err1; // 64
    std::uint8_t err2; // 65
    std::uint8_t gap66[2];
    float y1;   // 68
    float casc; // 72
    // Set once by the init function, bit 0 for input 1. The working mask below is derived from it
    // in each cycle by removing the failed inputs.
    std::int32_t connectedMask; // 76
    std::int32_t workingMask;   // 80
    std::int32_t error1;        // 84
    std::int32_t error2;        // 88
    float mean;                 // 92
    float weightSum;            // 96
    // Resolved by the init function, so that the cycle need not ask again whether a weight is
    // connected.
    BlockHandle weightRef[3];   // 100 .. 108: a handle, or WeightOne
};

struct Selv2Instance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle x[4];   // 20 .. 32
    BlockHandle select; // 36
    float y1;           // 40
    float casc;         // 44
    std::uint8_t spare[4];
};
#pragma pack(pop)

// 2OF3's weight reference for an unconnected weight input: the constant 1.0.
// No arena handle reaches it (the arena is far smaller).
constexpr BlockHandle WeightOne = 0xffffffffu;

// The descriptors repeat these offsets as plain numbers, and the type table repeats the sizes. A
// member added or resized here would otherwise make them point at the wrong bytes without any
// compiler message.
static_assert(offsetof(SeldInstance, select) == 44 && offsetof(SeldInstance, z1) == 48);
static_assert(offsetof(SeldInstance, casc) == 52 && sizeof(SeldInstance) == 60);
static_assert(offsetof(ExtrInstance, max) == 32 && offsetof(ExtrInstance, minNo) == 52 && sizeof(ExtrInstance) == 60);
static_assert(offsetof(PeakInstance, max) == 32 && offsetof(PeakInstance, highest) == 44 && sizeof(PeakInstance) == 48);
static_assert(offsetof(TrstInstance, y1) == 28 && sizeof(TrstInstance) == 36);
static_assert(offsetof(SelcInstance, c2) == 32 && offsetof(SelcInstance, d1) == 52);
static_assert(offsetof(SelcInstance, y) == 56 && sizeof(SelcInstance) == 76);
static_assert(offsetof(SelpInstance, d1) == 32 && offsetof(SelpInstance, y1) == 44 && sizeof(SelpInstance) == 52);
static_assert(offsetof(Selv1Instance, x) == 28 && offsetof(Selv1Instance, y1) == 44 && sizeof(Selv1Instance) == 52);
static_assert(offsetof(SoutInstance, y) == 32 && sizeof(SoutInstance) == 52);
static_assert(offsetof(RezeptInstance, store) == 100 && offsetof(RezeptInstance, setNo) == 124);
static_assert(offsetof(RezeptInstance, y) == 128 && offsetof(RezeptInstance, casc) == 144);
static_assert(offsetof(RezeptInstance, lastStore) == 148 && sizeof(RezeptInstance) == 152);
static_assert(offsetof(TwoOfThreeInstance, off) == 36 && offsetof(TwoOfThreeInstance, in) == 40);
static_assert(offsetof(TwoOfThreeInstance, err1) == 64 && offsetof(TwoOfThreeInstance, y1) == 68);
static_assert(offsetof(TwoOfThreeInstance, connectedMask) == 76 && offsetof(TwoOfThreeInstance, mean) == 92);
static_assert(offsetof(TwoOfThreeInstance, weightRef) == 100 && sizeof(TwoOfThreeInstance) == 112);
static_assert(offsetof(Selv2Instance, select) == 36 && offsetof(Selv2Instance, casc) == 44);
static_assert(sizeof(Selv2Instance) == 52);
