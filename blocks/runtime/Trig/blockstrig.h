#pragma once
// Instance memory of the trigonometric blocks: one layout for all eight.

#include "blockabi.h"

#pragma pack(push, 4)
struct TrigInstance {
    BlockInstanceHeader header;
    std::int16_t unit; // 16: 0 degrees, 1 radians
    std::uint8_t gap18[2];
    BlockHandle x; // 20
    float y;       // 24
    std::uint8_t spare[4];
};
#pragma pack(pop)

static_assert(offsetof(TrigInstance, unit) == 16 && offsetof(TrigInstance, x) == 20);
static_assert(offsetof(TrigInstance, y) == 24 && sizeof(TrigInstance) == 32);
