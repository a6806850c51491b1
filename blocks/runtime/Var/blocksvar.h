#pragma once
// Instance memory of the variable blocks, as the device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
// STRUCT: the header only, plus the device's spare word.
struct StructInstance {
    BlockInstanceHeader header;
    std::uint8_t spare[8];
};

// AINPB, AINPC: a float output at 20.
struct FloatSourceInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    float y; // 20
    std::uint8_t spare[4];
};

// DINPB, DINPC: a byte output at 19.
struct ByteSourceInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[3];
    std::uint8_t y; // 19
    std::uint8_t spare[4];
};

// AOUTB, DOUTB, AOUTC, DOUTC: one input cell at 20.
struct SinkInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    BlockHandle x; // 20
    std::uint8_t spare[4];
};

struct CommentInstance {
    BlockInstanceHeader header;
    float width;  // 16
    float height; // 20
    char text[BlockStringSize]; // 24
    std::uint8_t spare[4];
};

struct AinphInstance {
    BlockInstanceHeader header;
    std::uint8_t gap16[4];
    float value;   // 20: variable
    BlockHandle x; // 24
    std::uint8_t spare[4];
};

struct DinphInstance {
    BlockInstanceHeader header;
    std::int16_t inv;   // 16
    std::int16_t value; // 18: variable
    BlockHandle x;      // 20
    std::uint8_t spare[4];
};

// AOUTH; AOUT2H is the same without the non-volatile offset.
struct AouthInstance {
    BlockInstanceHeader header;
    float initValue;     // 16: parameter "value"
    std::int16_t store;  // 20
    std::uint8_t gap22[2];
    float value;         // 24: variable
    BlockHandle x;       // 28
    float y;             // 32
    std::int32_t hold;   // 36
    std::int32_t nvOffset; // 40: AOUTH only
};

// DOUTH; DOUT2H is the same without the non-volatile offset.
struct DouthInstance {
    BlockInstanceHeader header;
    std::int16_t initValue; // 16: parameter "value"
    std::int16_t inv;       // 18
    std::int16_t store;     // 20
    std::int16_t value;     // 22: variable
    BlockHandle x;          // 24
    std::uint8_t y;         // 28
    std::uint8_t gap29[3];
    std::int32_t hold;      // 32
    std::int32_t nvOffset;  // 36: DOUTH only
};
#pragma pack(pop)

static_assert(sizeof(StructInstance) == 24);
static_assert(sizeof(FloatSourceInstance) == 28 && offsetof(FloatSourceInstance, y) == 20);
static_assert(sizeof(ByteSourceInstance) == 24 && offsetof(ByteSourceInstance, y) == 19);
static_assert(sizeof(SinkInstance) == 28 && offsetof(SinkInstance, x) == 20);
static_assert(sizeof(CommentInstance) == 92 && offsetof(CommentInstance, text) == 24);
static_assert(sizeof(AinphInstance) == 32 && offsetof(AinphInstance, value) == 20 && offsetof(AinphInstance, x) == 24);
static_assert(sizeof(DinphInstance) == 28 && offsetof(DinphInstance, value) == 18 && offsetof(DinphInstance, x) == 20);
static_assert(sizeof(AouthInstance) == 44);
static_assert(offsetof(AouthInstance, store) == 20 && offsetof(AouthInstance, value) == 24);
static_assert(offsetof(AouthInstance, x) == 28 && offsetof(AouthInstance, y) == 32);
static_assert(offsetof(AouthInstance, hold) == 36 && offsetof(AouthInstance, nvOffset) == 40);
static_assert(sizeof(DouthInstance) == 40);
static_assert(offsetof(DouthInstance, inv) == 18 && offsetof(DouthInstance, store) == 20);
static_assert(offsetof(DouthInstance, value) == 22 && offsetof(DouthInstance, x) == 24);
static_assert(offsetof(DouthInstance, y) == 28 && offsetof(DouthInstance, hold) == 32);
static_assert(offsetof(DouthInstance, nvOffset) == 36);

// AOUT2H and DOUT2H share the structs above; their instances end before
// the non-volatile offset.
constexpr int Aout2hSize = offsetof(AouthInstance, nvOffset);
constexpr int Dout2hSize = offsetof(DouthInstance, nvOffset);
static_assert(Aout2hSize == 40 && Dout2hSize == 36);
