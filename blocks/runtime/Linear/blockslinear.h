/*
 * Fixes the memory that the LINEAR, GAP and CHAR code works on: parameters from byte 16, then
 * input handles, then the output and, for LINEAR, an index worked out at init. The descriptors
 * name the same fields by plain numeric offsets, so the asserts at the end stop the build when a
 * member moves. Explicit gap bytes keep the handles and floats at their places.
 */
#pragma once
// Instance memory of the linearisation blocks, as the device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
// Eight bytes without padding; the parameter descriptors step through X and Y four bytes at a
// time.
struct BlockPoint {
    float x;
    float y;
};

struct LinearInstance {
    BlockInstanceHeader header;
    BlockPoint points[11]; // 16 .. 104
    std::uint8_t gap104[4];
    BlockHandle x1;   // 108
    BlockHandle casc; // 112
    float y1;         // 116
    std::uint8_t last; // 120: index of the last valid point
    std::uint8_t spare[3];
};

struct GapInstance {
    BlockInstanceHeader header;
    float low;  // 16
    float high; // 20
    std::uint8_t gap24[4];
    BlockHandle x1; // 28
    float y1;       // 32
    std::uint8_t spare[4];
};

struct CharInstance {
    BlockInstanceHeader header;
    std::int16_t seg;      // 16
    // Brings the points from 18 to a multiple of four.
    std::uint8_t gap18[2];
    BlockPoint points[11]; // 20 .. 108
    std::uint8_t gap108[4];
    BlockHandle x1; // 112
    float y1;       // 116
    std::uint8_t spare[4];
};
#pragma pack(pop)

static_assert(offsetof(LinearInstance, points) == 16);
static_assert(offsetof(LinearInstance, x1) == 108);
static_assert(offsetof(LinearInstance, casc) == 112);
static_assert(offsetof(LinearInstance, y1) == 116);
static_assert(offsetof(LinearInstance, last) == 120);
static_assert(sizeof(LinearInstance) == 124);
static_assert(offsetof(GapInstance, low) == 16 && offsetof(GapInstance, high) == 20);
static_assert(offsetof(GapInstance, x1) == 28 && offsetof(GapInstance, y1) == 32);
static_assert(sizeof(GapInstance) == 40);
static_assert(offsetof(CharInstance, seg) == 16 && offsetof(CharInstance, points) == 20);
static_assert(offsetof(CharInstance, x1) == 112 && offsetof(CharInstance, y1) == 116);
static_assert(sizeof(CharInstance) == 124);
