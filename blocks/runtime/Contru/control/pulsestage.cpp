#include "pulsestage.h"
#include "blockconvert.h"

#include <algorithm>

namespace {

// A period shorter than four cycles acts as four cycles.
void newThresholds(PulseStage &p)
{
    const float e = 4 * p.dt;
    p.h = blockFloatToInt<std::int32_t>(std::max(e, p.heatPeriod) * 1000 / e);
    p.upper = blockFloatToInt<std::int32_t>(double(p.h) + 1000);
    p.c = -blockFloatToInt<std::int32_t>(std::max(e, p.coolPeriod) * 1000 / e);
    p.lower = blockFloatToInt<std::int32_t>(double(p.c) - 1000);
}

} // namespace

void pulseStep(PulseStage &p)
{
    if (p.restart) {
        p.y1 = 0;
        p.y2 = 0;
        p.accumulator = 0;
        newThresholds(p);
    } else if (p.paramLatch) {
        newThresholds(p);
    }
    // Summed in 64 bits and kept within 32: a huge input saturates instead of wrapping.
    std::int64_t a = std::int64_t(p.accumulator) + blockFloatToInt<std::int32_t>(p.input * 10);
    if (p.y1)
        a -= 1000;
    if (p.y2)
        a += 1000;
    a = std::clamp<std::int64_t>(a, INT32_MIN, INT32_MAX);
    if (a > p.h) {
        p.y1 = 1;
        if (a > p.upper)
            a = p.upper;
    } else if (a < 0) {
        p.y1 = 0;
    }
    if (a < p.c) {
        p.y2 = 1;
        if (a < p.lower)
            a = p.lower;
    } else if (a > 0) {
        p.y2 = 0;
    }
    p.accumulator = std::int32_t(a);
}
