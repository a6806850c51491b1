/*
 * Turns duty cycles into on/off patterns with one accumulator per channel: a step adds ten times
 * the duty and takes off 1000 if the output was on, and the threshold sets how long a state lasts.
 * A table entry links an index to a channel in the caller's memory, which must stay valid until
 * the entry is released. Setters write the idle buffer and raise a flag that pulseChannelStep
 * consumes.
 */
#include "pulsechannel.h"
#include "blockconvert.h"
#include "contrushared.h"

#include <algorithm>
#include <limits>

namespace {

struct Entry {
    bool inUse;
    PulseChannel *channel;
    bool runByBlock;
    float tick;          // seconds, 0.001 when taken
    std::int32_t word;   // -1 when taken, unused otherwise
};

Entry table[PulseChannelEntries];

Entry *entryAt(int index)
{
    // The -1 of a failed take ends here too, so callers can pass it on unchecked.
    if (index < 0 || index >= PulseChannelEntries || !table[index].inUse)
        return nullptr;
    return &table[index];
}

// Sums in 64 bits kept within 32: a damaged tick or period saturates the
// threshold instead of overflowing it.
std::int32_t saturated(std::int64_t value)
{
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

void recomputeThresholds(PulseChannel &c, float tick)
{
    // Period 10 s and tick 0.1 s give about 25000; at 50 % duty the accumulator moves 500 per
    // tick, so about 50 ticks off and 50 on make the 10 s.
    c.threshold = blockFloatToInt<std::int32_t>(c.period[c.periodSelector] * 1000 / (4 * tick));
    c.upper = saturated(std::int64_t(c.threshold) + 1000);
    c.restart = 0;
    c.periodChanged = 0;
}

} // namespace

int pulseChannelTake(PulseChannel *channel)
{
    for (int i = 0; i < PulseChannelEntries; ++i) {
        Entry &e = table[i];
        if (e.inUse)
            continue;
        e = Entry{true, channel, false, 0.001f, -1};
        *channel = PulseChannel{};
        // Makes the first step compute the thresholds, which are still 0.
        channel->restart = 1;
        channel->period[0] = channel->period[1] = 10.0f;
        return i;
    }
    return -1;
}

void pulseChannelSetRunByBlock(int index, bool flag)
{
    if (Entry *e = entryAt(index))
        e->runByBlock = flag;
}

void pulseChannelSetTick(int index, float seconds)
{
    if (Entry *e = entryAt(index))
        e->tick = seconds;
}

void pulseChannelSetPeriod(int index, float seconds)
{
    if (Entry *e = entryAt(index)) {
        PulseChannel &c = *e->channel;
        // Uses the tick of this moment, so the tick has to be set first.
        c.period[c.periodSelector ^ 1] = std::max(seconds, 4 * e->tick);
        c.periodChanged = 1;
    }
}

void pulseChannelSetDuty(int index, float percent)
{
    if (Entry *e = entryAt(index)) {
        PulseChannel &c = *e->channel;
        c.duty[c.dutySelector ^ 1] = contruClamp(percent, 0, 100);
        c.dutyChanged = 1;
    }
}

void pulseChannelRestart(int index)
{
    if (Entry *e = entryAt(index))
        e->channel->restart = 1;
}

int pulseChannelStep(int index)
{
    Entry *e = entryAt(index);
    if (!e)
        return 0;
    PulseChannel &c = *e->channel;
    // This tick only resets and stays off; a pending duty change waits for the next one.
    if (c.restart || c.periodChanged) {
        c.state = 0;
        c.accumulator = 0;
        if (c.periodChanged)
            c.periodSelector ^= 1;
        recomputeThresholds(c, e->tick);
        return 0;
    }
    if (c.dutyChanged) {
        c.dutySelector ^= 1;
        c.dutyChanged = 0;
    }
    std::int64_t sum = std::int64_t(c.accumulator) + blockFloatToInt<std::int32_t>(c.duty[c.dutySelector] * 10);
    if (c.state == 1)
        sum -= 1000;
    c.accumulator = saturated(sum);
    // Between 0 and the threshold the state holds. At 100 % duty gain and loss cancel, so an
    // output that is on stays on.
    if (c.accumulator > c.threshold) {
        c.state = 1;
        c.accumulator = std::min(c.accumulator, c.upper);
        return 1;
    }
    if (c.accumulator >= 0)
        return c.state;
    c.state = 0;
    return 0;
}

void pulseChannelRelease(int index)
{
    // Only the entry is freed; the channel keeps its last contents.
    if (index >= 0 && index < PulseChannelEntries)
        table[index].inUse = false;
}

void pulseChannelReleaseAll()
{
    for (Entry &e : table)
        e = Entry{false, nullptr, false, 0, 0};
}

int pulseChannelRunByBlock(int index)
{
    const Entry *e = entryAt(index);
    return e ? int(e->runByBlock) : -1;
}

float pulseChannelTick(int index)
{
    const Entry *e = entryAt(index);
    return e ? e->tick : std::numeric_limits<float>::quiet_NaN();
}
