/*
 * Measures durations per slot as differences between two readings of elapsed time, both taken
 * against the origin that stopwatchInit sets.
 */
#include "stopwatch.h"

#include <ctime>

namespace {

constexpr unsigned SlotCount = 25;

std::int64_t g_origin = 0;
// One element more than slots, so slot numbers index directly; element 0 is unused.
std::int64_t g_start[SlotCount + 1] = {};
std::int64_t g_duration[SlotCount + 1] = {};

bool validSlot(unsigned slot)
{
    return slot >= 1 && slot <= SlotCount;
}

} // namespace

extern "C" void stopwatchInit(void)
{
    g_origin = stopwatchNow();
    for (std::int64_t &duration : g_duration)
        duration = 0;
}

extern "C" std::int64_t stopwatchNow(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

extern "C" std::int64_t stopwatchElapsed(void)
{
    return stopwatchNow() - g_origin;
}

extern "C" void stopwatchStart(unsigned slot)
{
    if (validSlot(slot))
        g_start[slot] = stopwatchElapsed();
}

extern "C" std::int64_t stopwatchStop(unsigned slot)
{
    if (!validSlot(slot))
        return 0;
    // The start mark stays: started at 100, stops at 350 and 500 give 250 and 400.
    g_duration[slot] = stopwatchElapsed() - g_start[slot];
    return g_duration[slot];
}

extern "C" std::int64_t stopwatchDuration(unsigned slot)
{
    return validSlot(slot) ? g_duration[slot] : 0;
}
