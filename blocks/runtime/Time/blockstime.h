/*
 * Maps the instance memory of eight time blocks byte for byte, so that a block's code and the
 * tests can reach it through a typed pointer. Each instance struct starts with the common header,
 * followed by the parameters, the handles of the inputs, the outputs and last the working values
 * the block carries from one cycle to the next. A recalculate flag in that working part marks
 * derived values as stale after a parameter change. The holes in the layout are written out as gap
 * arrays, and the assertions at the end stop the build as soon as a pinned offset or size moves.
 */
#pragma once
// Instance memory of the time blocks, as the device lays it out: doubles are
// 4-aligned there, time stamps are 32-bit.

#include "blockabi.h"

#pragma pack(push, 4)
struct LeadInstance {
    BlockInstanceHeader header;
    std::int16_t mode;   // 16: 0 all, 1 rising, 2 falling changes
    std::uint8_t gap18[2];
    float a;             // 20
    float y0;            // 24
    float t;             // 28
    std::uint8_t gap32[4];
    BlockHandle reset;   // 36
    BlockHandle x1;      // 40
    float y1;            // 44
    std::int32_t recalculate; // 48
    float previous;      // 52
    double dt;           // 56
    double state;        // 64
    double k;            // 72
};

// The three byte inputs stand in the order stop, reset, preset, and the byte lists in the tests
// follow it: {0, 0, 1} raises preset alone.
struct InteInstance {
    BlockInstanceHeader header;
    std::int16_t mode;   // 16: 0 preset from y0, 1 from PresetV
    std::uint8_t gap18[2];
    float t;             // 20
    float x0;            // 24
    float y0;            // 28
    float max;           // 32
    float min;           // 36
    std::uint8_t gap40[4];
    BlockHandle stop;    // 44
    BlockHandle reset;   // 48
    BlockHandle preset;  // 52
    BlockHandle x1;      // 56
    BlockHandle presetValue; // 60
    std::uint8_t atMax;  // 64
    std::uint8_t atMin;  // 65
    std::uint8_t gap66[2];
    float y1;            // 68
    std::int32_t recalculate; // 72
    std::int32_t upperLatch;  // 76
    std::int32_t lowerLatch;  // 80
    float band;          // 84
    double dt;           // 88
    double integral;     // 96
    double factor;       // 104
};

// This is where the packing matters: the first double follows a 4-byte flag directly, at offset 4.
// The size is 4 + 4 * 8 = 36 bytes; with 8-byte alignment it would grow to 40 and both structs
// that embed it would fail their size checks. The flag comes first, so its offset in a block
// equals that of the lag member.
struct LagState {
    std::int32_t recalculate;
    double dt;
    double state;
    double a;
    double b;
};

struct Lag1Instance {
    BlockInstanceHeader header;
    float t;             // 16
    std::uint8_t gap20[4];
    BlockHandle reset;   // 24
    BlockHandle x1;      // 28
    float y1;            // 32
    LagState lag;        // 36
};

struct FiltInstance {
    BlockInstanceHeader header;
    float t;             // 16
    // This extra parameter moves everything behind it up by 4 bytes compared with Lag1Instance, so
    // the recalculate flag sits at 40 here and at 36 there.
    float diff;          // 20
    std::uint8_t gap24[4];
    BlockHandle reset;   // 28
    BlockHandle x1;      // 32
    float y1;            // 36
    LagState lag;        // 40
};

// The length is part of the memory layout: 256 floats take 1024 bytes, which puts sum at 80 + 1024
// = 1104. The tests also wrap their index arithmetic at a literal 256, so a change has to be made
// there too.
constexpr int DeadTimeRing = 256;

struct Dela1Instance {
    BlockInstanceHeader header;
    std::int16_t delay;  // 16: in clock steps
    std::uint8_t gap18[2];
    BlockHandle reset;   // 20
    BlockHandle preset;  // 24
    BlockHandle clock;   // 28
    BlockHandle x1;      // 32
    BlockHandle presetValue; // 36
    float y1;            // 40
    std::int32_t recalculate;    // 44
    std::int32_t previousReset;  // 48
    std::int32_t previousPreset; // 52
    std::int32_t previousClock;  // 56
    std::int32_t write;          // 60
    std::int32_t read;           // 64
    float ring[DeadTimeRing];    // 68
};

// A long dead time has more cycles than the ring has slots, so one slot can stand for several
// cycles. The tests expect a decimation of 8 for 204 s at 0.1 s per cycle, and 1 as long as the
// cycles fit.
struct Dela2Instance {
    BlockInstanceHeader header;
    float td;            // 16: seconds
    std::uint8_t gap20[4];
    BlockHandle reset;   // 24
    BlockHandle preset;  // 28
    BlockHandle x1;      // 32
    BlockHandle presetValue; // 36
    float y1;            // 40
    std::int32_t recalculate;    // 44
    std::int32_t previousReset;  // 48
    std::int32_t previousPreset; // 52
    std::int32_t write;          // 56
    std::int32_t read;           // 60
    std::int32_t next;           // 64
    std::int32_t decimation;     // 68
    std::int32_t count;          // 72
    float dt;                    // 76
    float ring[DeadTimeRing];    // 80
    float sum;                   // 1104
};

struct TimerInstance {
    BlockInstanceHeader header;
    std::int16_t func1;  // 16: 0 cyclic, 1 once
    std::int16_t func2;  // 18: 0 daily, 1 Mon-Fri, 2 Mon-Sat, 3 weekly
    std::int16_t startMonth;  // 20
    std::int16_t startDay;    // 22
    std::int16_t startHour;   // 24
    std::int16_t startMinute; // 26
    std::int16_t days;        // 28
    std::int16_t hours;       // 30
    std::int16_t minutes;     // 32
    std::uint8_t gap34[2];
    BlockHandle disable; // 36
    std::uint8_t z1;     // 40
    std::uint8_t gap41[3];
    float weekday;       // 44
    std::int32_t recalculate; // 48
    std::int32_t running;     // 52
    std::int32_t state;       // 56: 0 waiting, 1 on, 2 finished
    // Unsigned 32-bit seconds reach into the year 2106; a 64-bit time has to be narrowed before it
    // is stored here.
    std::uint32_t start;      // 60: seconds since 1970
    std::int32_t duration;    // 64
    std::int32_t period;      // 68
};

struct Time2Instance {
    BlockInstanceHeader header;
    // The test for damaged values writes this field and days together, counting on days lying 6
    // bytes further on.
    std::int16_t delayDays;      // 16
    std::int16_t delayHours;     // 18
    std::int16_t delayMinutes;   // 20
    std::int16_t days;           // 22
    std::int16_t hours;          // 24
    std::int16_t minutes;        // 26
    std::uint8_t gap28[4];
    BlockHandle disable; // 32
    BlockHandle reset;   // 36
    BlockHandle start;   // 40
    std::uint8_t z1;     // 44
    std::uint8_t end;    // 45
    std::uint8_t gap46[2];
    float weekday;       // 48
    std::int32_t recalculate;   // 52
    std::int32_t previousStart; // 56
    std::int32_t running;       // 60
    std::int32_t state;         // 64: 0 idle, 1 armed, 2 delaying, 3 on
    std::int32_t delay;         // 68
    // The parameters can ask for more than this holds: 32767 days are 2831068800 seconds, and the
    // tests expect 2147483647 in that case.
    std::int32_t duration;      // 72
    std::uint32_t deadline;     // 76: seconds since 1970
};
#pragma pack(pop)

// The assertions pin the start of the handles, the outputs and other chosen fields, and the total
// size. A new field therefore has to fit into a gap, or it shifts its followers and breaks the
// build here rather than at run time.
static_assert(offsetof(LeadInstance, reset) == 36 && offsetof(LeadInstance, y1) == 44);
static_assert(offsetof(LeadInstance, dt) == 56 && sizeof(LeadInstance) == 80);
static_assert(offsetof(InteInstance, stop) == 44 && offsetof(InteInstance, atMax) == 64);
static_assert(offsetof(InteInstance, y1) == 68 && offsetof(InteInstance, band) == 84);
static_assert(offsetof(InteInstance, dt) == 88 && sizeof(InteInstance) == 112);
static_assert(offsetof(Lag1Instance, reset) == 24 && offsetof(Lag1Instance, y1) == 32);
static_assert(offsetof(Lag1Instance, lag) == 36 && sizeof(Lag1Instance) == 72);
static_assert(offsetof(FiltInstance, reset) == 28 && offsetof(FiltInstance, y1) == 36);
static_assert(sizeof(FiltInstance) == 76);
static_assert(offsetof(Dela1Instance, reset) == 20 && offsetof(Dela1Instance, y1) == 40);
// 68 bytes before the ring plus 256 * 4 bytes of ring give 1092.
static_assert(offsetof(Dela1Instance, ring) == 68 && sizeof(Dela1Instance) == 1092);
static_assert(offsetof(Dela2Instance, reset) == 24 && offsetof(Dela2Instance, y1) == 40);
static_assert(offsetof(Dela2Instance, dt) == 76 && offsetof(Dela2Instance, ring) == 80);
static_assert(offsetof(Dela2Instance, sum) == 1104 && sizeof(Dela2Instance) == 1108);
static_assert(offsetof(TimerInstance, disable) == 36 && offsetof(TimerInstance, z1) == 40);
static_assert(offsetof(TimerInstance, weekday) == 44 && offsetof(TimerInstance, start) == 60);
static_assert(sizeof(TimerInstance) == 72);
static_assert(offsetof(Time2Instance, disable) == 32 && offsetof(Time2Instance, z1) == 44);
static_assert(offsetof(Time2Instance, weekday) == 48 && offsetof(Time2Instance, deadline) == 76);
static_assert(sizeof(Time2Instance) == 80);
