/*
 * Picks the next PID set from the present one, which the caller keeps and passes back in, since
 * the hysteresis depends on it.
 */
#include "gainschedule.h"
#include "contrushared.h"

#include <cmath>

int gainSchedule(int k, const GainScheduleInputs &in)
{
    if (k < 0 || k > 3)
        k = 0;
    switch (in.mode) {
    case GadapDisturb: {
        const float d = std::fabs(in.xw);
        // With trig1 5 and hyst 1, set 0 applies above 5 and set 1 below 4; between them the
        // present set stays.
        if (d > in.trig1)
            return 0;
        if (d < in.trig1 - in.hyst)
            return 1;
        return k;
    }
    case GadapInpSig: {
        const float n = in.parNoInput == BlockOffValue ? in.parNoRequest : in.parNoInput;
        return n < 1.5f ? 0 : (n < 2.5f ? 1 : (n < 3.5f ? 2 : 3));
    }
    case GadapSpEff:
    case GadapPvEff:
    case GadapXwEff: {
        const float s = in.mode == GadapSpEff ? in.sp : (in.mode == GadapPvEff ? in.pv : in.xw);
        // Moves one set per call at most, so a jump past all three points takes three calls from
        // set 0.
        switch (k) {
        case 0: return s > in.trig1 ? 1 : 0;
        case 1: return s > in.trig2 ? 2 : (s < in.trig1 - in.hyst ? 0 : 1);
        case 2: return s > in.trig3 ? 3 : (s < in.trig2 - in.hyst ? 1 : 2);
        default: return s < in.trig3 - in.hyst ? 2 : 3;
        }
    }
    default:
        return 0;
    }
}
