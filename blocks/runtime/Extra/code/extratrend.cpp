// TREND: four signals into a ring of the last 300 samples inside the
// instance, and the two exports through which the trend screen reads it.

#include "blocksextra.h"
#include "extrafunctions.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace extra {

namespace {

constexpr std::uint32_t FullCount = std::numeric_limits<std::uint32_t>::max();
constexpr int TrendSampleBytes = 20;

void putWord(char *&out, std::uint32_t word)
{
    out[0] = char(word >> 24);
    out[1] = char(word >> 16);
    out[2] = char(word >> 8);
    out[3] = char(word);
    out += 4;
}

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The oldest sample the ring still holds.
std::int64_t oldestSample(std::uint32_t count)
{
    return count > TrendRing ? std::int64_t(count) - TrendRing : 0;
}

} // namespace

void trendInit(void *p)
{
    TrendInstance *b = static_cast<TrendInstance *>(p);
    // Seconds since 1970 in UTC, as the screen shows the time axis from it.
    b->startTime = std::uint32_t(std::time(nullptr));
}

void trendCycle(void *p)
{
    TrendInstance *b = static_cast<TrendInstance *>(p);
    if (inputBool(b->reset) && b->sampleCount != 0) {
        // The start time stays 0 until the next init.
        b->startTime = 0;
        b->ringIndex = 0;
        b->sampleCount = 0;
        b->ticks = 0;
        std::memset(b->times, 0, sizeof b->times);
        std::memset(b->values, 0, sizeof b->values);
        return;
    }
    if (b->sampleCount == FullCount)
        return; // full for good
    // Cycles are counted as 100 ms each. An interval made shorter while the
    // counter was already past it samples at once instead of waiting for
    // the counter to wrap; a negative one (a damaged write) counts as 0.1 s.
    const int sample = b->sample > 0 ? b->sample : 0;
    double interval = 0.1;
    if (sample > 0) {
        if (b->ticks < 0 || b->ticks >= std::numeric_limits<std::int32_t>::max())
            b->ticks = 0;
        if (++b->ticks < 10 * sample)
            return;
        interval = sample;
    }
    b->ticks = 0;
    const std::uint32_t n = ++b->sampleCount;
    // The slot follows the count, whatever the stored index says.
    int slot = b->ringIndex;
    if (slot < 0 || slot >= TrendRing)
        slot = int((n - 1) % TrendRing);
    b->times[slot] = float(interval * double(n));
    for (int k = 0; k < 4; ++k)
        b->values[k][slot] = connected(b->x[k]) ? inputFloat(b->x[k]) : std::numeric_limits<float>::quiet_NaN();
    b->ringIndex = (slot + 1) % TrendRing;
}

void trendInfo(void *p, TrendRequest *request)
{
    if (!p || !request || !request->buffer)
        return;
    const TrendInstance *b = static_cast<const TrendInstance *>(p);
    char *out = request->buffer;
    putWord(out, b->sampleCount);
    putWord(out, b->startTime);
}

void trendData(void *p, TrendRequest *request)
{
    if (!p || !request || !request->buffer)
        return;
    const TrendInstance *b = static_cast<const TrendInstance *>(p);
    const std::int64_t newest = std::int64_t(b->sampleCount) - 1;
    const std::int64_t oldest = oldestSample(b->sampleCount);
    char *out = request->buffer;
    // In 64 bits: a start near the i32 limit must not wrap into the ring.
    for (std::int64_t n = request->start, end = n + request->count; n < end; ++n) {
        if (n > newest || n < oldest) {
            std::memset(out, 0, TrendSampleBytes);
            out += TrendSampleBytes;
            continue;
        }
        const int slot = int(n % TrendRing);
        putWord(out, bitsOf(b->times[slot]));
        for (int k = 0; k < 4; ++k)
            putWord(out, bitsOf(b->values[k][slot]));
    }
}

} // namespace extra
