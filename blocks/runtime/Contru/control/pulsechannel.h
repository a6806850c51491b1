#pragma once
// Pulse channels of PWM and FASTPWM: a duty cycle in percent becomes an
// on/off pattern whose shortest period is the channel's period. Duty and
// period are double-buffered: the block writes the buffer the stepper does
// not read and raises a flag, the stepper switches at its next step. Each
// block holds its channels in its instance memory; the library-wide table
// of 32 entries points at them.

#include <cstdint>

#pragma pack(push, 4)
struct PulseChannel {
    std::int32_t restart, periodChanged, dutyChanged, dutySelector, periodSelector, state;
    std::int32_t accumulator, upper, threshold;
    float period[2];   // seconds
    float duty[2];     // percent
};
#pragma pack(pop)
static_assert(sizeof(PulseChannel) == 52);

constexpr int PulseChannelEntries = 32;

// The first free entry, or -1 when all 32 are in use. The channel starts
// with a restart request, periods 10 s and duties 0.
int pulseChannelTake(PulseChannel *channel);
// The calls below do nothing for an index outside the table or an entry not in use.
void pulseChannelSetRunByBlock(int index, bool flag);
void pulseChannelSetTick(int index, float seconds);
// At least four ticks.
void pulseChannelSetPeriod(int index, float seconds);
// Clamped to 0..100.
void pulseChannelSetDuty(int index, float percent);
void pulseChannelRestart(int index);
// One tick; the output state (0 for an unusable index).
int pulseChannelStep(int index);
void pulseChannelRelease(int index);
// Frees every entry (a new engineering load).
void pulseChannelReleaseAll();
// For tests: the entry's run-by-block flag and tick, -1/NaN when not in use.
int pulseChannelRunByBlock(int index);
float pulseChannelTick(int index);
