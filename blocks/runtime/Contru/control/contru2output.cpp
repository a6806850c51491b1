/*
 * Learns a mean output from steady operation, works out the output limits in force and lets
 * digital inputs take over the step output. The functions do not call each other and keep their
 * state in the caller's records, so meanOutputStep, which adds dt on each call, belongs once in
 * every cycle.
 */
#include "contru2output.h"
#include "contrushared.h"

#include <cmath>

void meanOutputStep(MeanOutput &m, const MeanOutputInputs &in)
{
    if (in.reinit) {
        m.filter = m.timer = m.mean = 0;
        return;
    }
    m.filter += (in.output - m.filter) * in.dt / 60;
    // Only more than 60 s unbroken inside the band lets the mean follow the filter; a swing or
    // failure restarts the wait.
    if (!in.fail && std::fabs(in.deviation) < in.band) {
        m.timer += in.dt;
        if (m.timer > 60)
            m.mean = m.filter;
    } else {
        m.timer = 0;
    }
    if (m.mean > in.limit)
        m.mean = in.limit;
}

OutputLimits contru2Limits(const LimitInputs &in)
{
    if (in.tuning)
        return {in.ymin, in.ymax};
    float lo = in.ymin, hi = in.ymax;
    switch (in.covc) {
    case OvcP: hi = contruClamp(in.ovcP, in.ymin + 1, in.ymax); break;
    case OvcM: lo = contruClamp(in.ovcM, in.ymin, in.ymax - 1); break;
    case OvcPM:
        hi = contruClamp(in.ovcP, in.ymin + 1, in.ymax);
        // Taken after hi to stay 1 below it: limits 0 to 100 with ovcP 30 and ovcM 50 give 29 and
        // 30.
        lo = contruClamp(in.ovcM, in.ymin, hi - 1);
        break;
    default: break;
    }
    if (lo > hi - 1)
        lo = hi - 1;
    if (in.startLimit)
        hi = contruClamp(in.strtY, lo, hi);
    return {lo, hi};
}

bool stepOverride(std::uint8_t &overriding, std::int32_t covc, bool reinit, bool open, bool close, bool p, bool m,
                  std::uint8_t &y1, std::uint8_t &y2)
{
    if (reinit || covc == OvcOff)
        overriding = 0;
    const bool byM = covc == OvcP || covc == OvcPM;
    const bool byP = covc == OvcM || covc == OvcPM;
    if (!overriding) {
        if ((byM && !close && m) || (byP && !open && p))
            overriding = 1;
    } else {
        // Control goes back once the input is off and the step output itself asks for that input's
        // direction.
        const bool backM = byM && close && !m;
        const bool backP = byP && open && !p;
        if (backM || backP)
            overriding = 0;
    }
    if (overriding) {
        y1 = p && !m;
        y2 = m;
    } else {
        y1 = open;
        y2 = close;
    }
    return overriding;
}
