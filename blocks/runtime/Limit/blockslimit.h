#pragma once
// Instance memory of the comparison, limit and alarm list blocks, as the
// device lays it out.

#include "blockabi.h"

#pragma pack(push, 4)
struct EqualInstance {
    BlockInstanceHeader header;
    std::int16_t mode; // 16: 0 tolerance from diff, 1 from the Diff input
    std::uint8_t gap18[2];
    float diff;        // 20
    std::uint8_t gap24[4];
    BlockHandle x1;    // 28
    BlockHandle x2;    // 32
    BlockHandle tolerance; // 36
    std::uint8_t gt, eq, lt, le, ne, ge; // 40 .. 45
    std::uint8_t spare[2];
};

struct LimitInstance {
    BlockInstanceHeader header;
    std::int16_t mode[8];  // 16 .. 30: 0 MAX, 1 MIN
    float limit[8];        // 32 .. 60
    float xsd;             // 64
    std::uint8_t gap68[4];
    BlockHandle x;         // 72
    std::uint8_t z[8];     // 76 .. 83
    std::uint8_t spare[4];
};

struct AlarmEvent {
    std::int32_t seconds;
    std::uint8_t alarm; // 0 .. 3
    std::uint8_t event; // 0 cleared, 1 gone unacknowledged, 2 active, 3 acknowledged
    std::uint8_t unused[2];
};

constexpr int AlarmListSize = 100;

struct AlarmListInstance {
    BlockInstanceHeader header;
    char text[4][BlockStringSize]; // 16, 80, 144, 208
    std::int16_t quitMode[4];      // 272 .. 278: 0 NO, 1 YES
    std::int16_t stateValue[4];    // 280 .. 286
    std::int16_t quit[4];          // 288 .. 294: acknowledgement from the tool
    BlockHandle d[4];              // 296 .. 308
    BlockHandle reset;             // 312
    std::uint8_t z[4];             // 316 .. 319
    std::uint8_t za;               // 320
    std::uint8_t zq;               // 321
    std::uint8_t gap322[2];
    std::uint8_t state[4];         // 324
    std::int32_t eventCount;       // 328
    std::int32_t milliseconds;     // 332
    std::int32_t seconds;          // 336
    std::int32_t dropped;          // 340
    AlarmEvent events[AlarmListSize]; // 344 .. 1143
};
#pragma pack(pop)

static_assert(sizeof(AlarmEvent) == 8);
static_assert(offsetof(EqualInstance, diff) == 20 && offsetof(EqualInstance, x1) == 28);
static_assert(offsetof(EqualInstance, tolerance) == 36 && offsetof(EqualInstance, gt) == 40);
static_assert(offsetof(EqualInstance, ge) == 45 && sizeof(EqualInstance) == 48);
static_assert(offsetof(LimitInstance, limit) == 32 && offsetof(LimitInstance, xsd) == 64);
static_assert(offsetof(LimitInstance, x) == 72 && offsetof(LimitInstance, z) == 76);
static_assert(sizeof(LimitInstance) == 88);
static_assert(offsetof(AlarmListInstance, quitMode) == 272 && offsetof(AlarmListInstance, stateValue) == 280);
static_assert(offsetof(AlarmListInstance, quit) == 288 && offsetof(AlarmListInstance, d) == 296);
static_assert(offsetof(AlarmListInstance, reset) == 312 && offsetof(AlarmListInstance, z) == 316);
static_assert(offsetof(AlarmListInstance, za) == 320 && offsetof(AlarmListInstance, zq) == 321);
static_assert(offsetof(AlarmListInstance, state) == 324 && offsetof(AlarmListInstance, eventCount) == 328);
static_assert(offsetof(AlarmListInstance, dropped) == 340 && offsetof(AlarmListInstance, events) == 344);
static_assert(sizeof(AlarmListInstance) == 1144);
