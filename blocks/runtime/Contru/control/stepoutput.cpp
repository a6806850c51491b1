/*
 * Turns the controller's cycle records into open and close signals, counting the motor's travel in
 * integer units. Callers hold a table index; the setters write the idle half of a record or timing
 * pair and raise a flag, and the next stepOutputStep flips the selector and uses that half. A step
 * takes the record first, then the timing, then runs either held or automatic. A step that takes a
 * timing set ends there with both outputs off. Both modes share the counter f: outstanding travel
 * in held, the rest of the minimum pulse in automatic.
 */
#include "stepoutput.h"
#include "blockconvert.h"
#include "contrushared.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Entry {
    bool inUse;
    StepOutput *output;
    bool runByBlock;
    float tick;       // seconds, 0.001 when taken
    std::int32_t word1, word2;
};

Entry table[StepOutputEntries];

// Null for a free slot as well as for a bad index, so the setters do nothing with the -1 of a
// failed stepOutputTake.
Entry *entryAt(int index)
{
    if (index < 0 || index >= StepOutputEntries || !table[index].inUse)
        return nullptr;
    return &table[index];
}

std::int32_t toUnits(float value) { return blockFloatToInt<std::int32_t>(value); }

// A negative limit counts as 0, since std::clamp needs a lower bound that is not above the upper
// one.
std::int32_t clampUnits(std::int64_t value, std::int32_t limit)
{
    const std::int64_t l = std::max<std::int64_t>(limit, 0);
    return std::int32_t(std::clamp<std::int64_t>(value, -l, l));
}

// Adds in 64 bits and saturates, because a signed 32-bit overflow would be undefined.
std::int32_t sum(std::int32_t a, std::int64_t b)
{
    return std::int32_t(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// Step 1: a new record and, when the distance to the setpoint changed its
// phase, new switching thresholds in units.
void takeRecord(StepOutput &s, float dt)
{
    if (!s.newRecord) {
        // Without a new record the last increment must not be added to g again.
        s.du = 0;
        return;
    }
    s.newRecord = 0;
    s.recordSelector ^= 1;
    const StepCycleRecord &r = s.records[s.recordSelector];
    const StepTiming &t = s.timing[s.timingSelector];
    const int far = std::fabs(r.wx) > 0.2f * t.band ? 1 : 0;
    // Phase 0, left by takeTiming, matches neither 1 nor 2 and so forces new thresholds.
    if (far + 1 != s.phase) {
        float e = 50 / t.band * t.hyst;        // half the hysteresis, percent of the output
        const float half = dt * 100 / t.tMot * 0.5f; // half a cycle of travel
        float m;
        if (r.pOnly) {
            e = std::max(e, half);
            m = -std::max(0.1f * e, 0.1f);
        } else {
            // With tMot 60, tpMin 0.3, dt 0.1, band 100 and hyst 2, n is 6000 and e is 1. Near the
            // setpoint m is about 0.417, so tOn is 6000 and tRel about 3500; far from it m is 5
            // and e 5.01, so a pulse starts at about 30060 and runs down to about 60.
            m = std::max(t.tpMin * 100 / t.tMot - half, far ? 5.0f : 0.0f);
            e = std::max(e, m + 0.01f);
            m = -m;
        }
        s.tOn = toUnits(e * s.n);
        s.tRel = sum(toUnits(e * s.n), toUnits(m * s.n));
        s.phase = far + 1;
    }
    s.q9 = toUnits(s.n * std::fabs(r.pd));
    s.du = toUnits(s.n * r.dy);
}

// Step 2: a new timing set; true when it stopped the motor for this cycle.
bool takeTiming(StepOutput &s, float dt)
{
    if (!s.timingChanged)
        return false;
    const StepTiming &old = s.timing[s.timingSelector];
    s.timingSelector ^= 1;
    StepTiming &t = s.timing[s.timingSelector];
    // A change of band or hysteresis alone keeps the counters; just the thresholds are worked out
    // again, through phase 0.
    if (t.tMot != old.tMot || t.tpMin != old.tpMin || s.scaledTick != dt) {
        if (t.tpMin < dt)
            t.tpMin = dt;
        s.n = t.tMot * 1000 / dt * 0.01f;
        s.fmax = toUnits(t.tMot * 1000 / dt * 1.1f);
        s.mp = toUnits(t.tpMin * 1000 / dt);
        s.scaledTick = dt;
        s.du = 0;
        s.q9 = 0;
        s.f = 0;
        s.g = 0;
        StepCycleRecord &r = s.records[s.recordSelector];
        // f was just cleared, so a pending move is set in the new units, and its flag drops so
        // that held does not add it again.
        if (r.hold && r.manualChanged) {
            s.f = toUnits(s.n * r.manual);
            r.manualChanged = 0;
        }
    }
    s.phase = 0;
    s.open = 0;
    s.close = 0;
    s.timingChanged = 0;
    return true;
}

// Step 3: manual, off, fail or tuning: move by written amounts or while
// Inkrement or Dekrement is held.
void held(StepOutput &s)
{
    StepCycleRecord &r = s.records[s.recordSelector];
    // Here f still counts automatic's minimum pulse and must not be read as travel.
    if (!s.heldBefore)
        s.f = 0;
    if (r.manualChanged) {
        s.f = clampUnits(std::int64_t(s.f) + toUnits(s.n * r.manual), s.fmax);
        r.manualChanged = 0;
    }
    bool inkrementRule = false;
    // A pulse needs a whole cycle of travel: 0.5 percent at n = 6000 gives f = 3000 and three
    // cycles of open. Against a running close, the first cycle switches that off and leaves f as
    // it is.
    if (s.f > 999) {
        if (s.close) {
            s.close = 0;
        } else {
            s.f -= 1000;
            s.open = 1;
        }
        inkrementRule = true;
    } else if (s.f < -999) {
        if (!s.open) {
            s.close = 1;
            s.f += 1000;
        }
        s.open = 0;
    } else {
        s.open = 0;
        s.close = 0;
    }
    // While opening travel is left, dekrement is ignored; otherwise it wins over inkrement, and a
    // running close move also blocks inkrement.
    if (!inkrementRule) {
        if (r.dekrement == 1) {
            s.close = 1;
            return;
        }
        if (s.close)
            return;
    }
    if (r.inkrement == 1)
        s.open = 1;
    s.close = 0;
}

// Step 4: automatic: the increments collect in G and switch the motor
// once they pass the thresholds; a pulse runs at least the minimum pulse.
void automatic(StepOutput &s)
{
    const StepCycleRecord &r = s.records[s.recordSelector];
    bool switching = true;
    if (s.heldBefore) {
        s.g = 0;
        s.du = 0;
        s.open = 0;
        s.close = 0;
        s.f = s.mp - 500;
    } else if (s.open || s.close) {
        // Starting from mp - 500 rounds to whole cycles: mp = 3000 gives 2500, the next two cycles
        // find f above 1000 and may not switch, and the pulse lasts at least three cycles.
        if (s.f > 1000) {
            s.f -= 1000;
            switching = false;
        }
    } else {
        s.f = s.mp - 500;
    }
    // What g carries over is limited to the size of the P + D value; in P operation nothing
    // carries over.
    const std::int64_t carry = r.pOnly ? 0 : std::clamp(s.g, -std::max(s.q9, 0), std::max(s.q9, 0));
    s.g = sum(s.du, carry);
    if (switching) {
        // Between tRel and tOn nothing starts, but a running open pulse goes on. With 6000 and
        // 3500, g = 6500 opens and falls to 5500, 4500 and 3500, where the pulse ends. A change of
        // direction passes through a cycle with both outputs off.
        if (s.g > s.tOn) {
            s.open = s.close ? 0 : 1;
            s.close = 0;
        } else if (s.g < -s.tOn) {
            s.close = s.open ? 0 : 1;
            s.open = 0;
        } else if (s.g < -s.tRel) {
            s.open = 0;
        } else if (s.g <= s.tRel) {
            s.open = 0;
            s.close = 0;
        } else {
            s.close = 0;
        }
    }
    if (s.open)
        s.g = sum(s.g, -1000);
    if (s.close)
        s.g = sum(s.g, 1000);
}

} // namespace

int stepOutputTake(StepOutput *output)
{
    if (!output)
        return -1;
    for (int i = 0; i < StepOutputEntries; ++i) {
        Entry &e = table[i];
        if (e.inUse)
            continue;
        e = Entry{true, output, false, 0.001f, -1, -1};
        StepOutput &s = *output;
        // Both halves get the defaults, since the first flip may select either.
        for (StepTiming &t : s.timing) {
            t.tMot = 60;
            t.band = 100;
            t.hyst = 2;
            t.tpMin = 0.001f; // the range word stays as the record holds it
        }
        s.open = 0;
        s.close = 0;
        s.phase = 0;
        s.mp = s.f = s.g = s.q9 = s.du = s.fmax = s.tOn = s.tRel = 0;
        s.n = 0;
        // 0 differs from the entry's tick, so the first step computes n, fmax and mp.
        s.scaledTick = 0;
        s.heldBefore = 0;
        s.newRecord = 0;
        s.timingChanged = 1;
        return i;
    }
    return -1;
}

void stepOutputSetTick(int index, float seconds)
{
    if (Entry *e = entryAt(index)) {
        e->tick = seconds;
        e->output->timingChanged = 1;
    }
}

void stepOutputSetRunByBlock(int index, bool flag)
{
    if (Entry *e = entryAt(index))
        e->runByBlock = flag;
}

void stepOutputSetTiming(int index, const StepTiming &timing)
{
    if (Entry *e = entryAt(index)) {
        StepOutput &s = *e->output;
        s.timing[s.timingSelector ^ 1] = timing;
        s.timingChanged = 1;
    }
}

void stepOutputPutRecord(int index, const StepCycleRecord &record)
{
    if (Entry *e = entryAt(index)) {
        StepOutput &s = *e->output;
        s.records[s.recordSelector ^ 1] = record;
        s.newRecord = 1;
    }
}

void stepOutputStep(int index, std::uint8_t *open, std::uint8_t *close)
{
    *open = 0;
    *close = 0;
    Entry *e = entryAt(index);
    if (!e)
        return;
    StepOutput &s = *e->output;
    const float dt = e->tick;
    // The record goes first because takeTiming looks at its hold and manualChanged. A timing step
    // leaves heldBefore alone, so a change between held and automatic is still seen in the next
    // one.
    takeRecord(s, dt);
    if (takeTiming(s, dt))
        return;
    if (s.records[s.recordSelector].hold)
        held(s);
    else
        automatic(s);
    s.heldBefore = s.records[s.recordSelector].hold ? 1 : 0;
    *open = s.open;
    *close = s.close;
}

// The StepOutputs themselves stay untouched; an index kept from before addresses nothing until its
// slot is taken again.
void stepOutputReleaseAll()
{
    for (Entry &e : table)
        e = Entry{false, nullptr, false, 0, 0, 0};
}

int stepOutputRunByBlock(int index)
{
    const Entry *e = entryAt(index);
    return e ? int(e->runByBlock) : -1;
}

float stepOutputTick(int index)
{
    const Entry *e = entryAt(index);
    return e ? e->tick : std::numeric_limits<float>::quiet_NaN();
}
