#pragma once
// The three-position step output: turns the PID's increments into open and
// close pulses for a motor actuator, with a minimum pulse and a switching
// hysteresis, and moves the motor by written amounts in manual operation.
// Motor run time counts in 1/1000 of a cycle: a cycle of running removes
// 1000 units. Each controller holds its StepOutput in its instance memory;
// the library-wide table of 32 entries points at them.

#include <cstdint>

#pragma pack(push, 4)
// What the controller hands over every cycle (nine words).
struct StepCycleRecord {
    std::int16_t inkrement;
    std::int16_t dekrement;
    std::int16_t pOnly;
    std::int16_t hold;
    std::int16_t manualChanged;
    std::uint8_t gap10[2];
    float wx;          // w - x
    float manual;      // percent
    float dy;          // the PID's increment, percent
    float pd;          // the PID's P + D value, percent
};

struct StepTiming {
    float tMot;
    float band;        // proportional band
    float hyst;
    float tpMin;
    float range;
};

struct StepOutput {
    std::int32_t phase;        // 0 none, 1 near the setpoint, 2 far from it
    std::uint8_t heldBefore;
    std::uint8_t newRecord;
    std::uint8_t timingChanged;
    std::uint8_t recordSelector;
    std::uint8_t timingSelector;
    std::uint8_t open, close;
    std::uint8_t gap11;
    std::int32_t mp;           // minimum pulse, units
    std::int32_t f;            // position counter
    std::int32_t g;            // pulse accumulator
    std::int32_t q9;           // carry limit
    std::int32_t du;           // increment, units
    std::int32_t fmax;         // 110 % of the travel
    std::int32_t tOn, tRel;
    float n;                   // units per percent of travel
    float scaledTick;          // the tick n, fmax and mp were computed for
    StepCycleRecord records[2];
    StepTiming timing[2];
};
#pragma pack(pop)
static_assert(sizeof(StepCycleRecord) == 28);
static_assert(sizeof(StepTiming) == 20);
static_assert(sizeof(StepOutput) == 148);

constexpr int StepOutputEntries = 32;

// The first free entry, or -1 when all 32 are in use.
int stepOutputTake(StepOutput *output);
void stepOutputSetTick(int index, float seconds);
void stepOutputSetRunByBlock(int index, bool flag);
void stepOutputSetTiming(int index, const StepTiming &timing);
void stepOutputPutRecord(int index, const StepCycleRecord &record);
// One step; (0, 0) for an index outside the table or an entry not in use.
void stepOutputStep(int index, std::uint8_t *open, std::uint8_t *close);
// Frees every entry (a new engineering load).
void stepOutputReleaseAll();
// For tests: the entry's run-by-block flag and tick, -1/NaN when not in use.
int stepOutputRunByBlock(int index);
float stepOutputTick(int index);
