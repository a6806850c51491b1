/*
 * Computes the process value for the chosen ctype and, in pvSetpoint, the matching setpoint. The
 * two switches must stay in step, since the ratio cases of pvSetpoint solve those of pvFunction
 * for xc.
 */
#include "pvfunction.h"

#include <cmath>

// A tiny negative value loses its sign: -1e-7 gives 1e-6.
float pvGuard(float v) { return std::fabs(v) < 1e-6f ? 1e-6f : v; }

PvFunctionValues pvFunction(const PvFunctionInputs &in)
{
    PvFunctionValues v{in.pv1, in.pv1, 1};
    switch (in.ctype) {
    case 1:
        v.xc = in.pv1 + in.ratioOffs;
        v.x = v.xc / pvGuard(in.pv2);
        v.f = in.ratioStFac;
        break;
    case 2:
        v.xc = in.pv1 + in.ratioOffs;
        v.x = v.xc / pvGuard(in.pv1 + in.pv2);
        v.f = in.ratioStFac;
        break;
    case 3:
        v.x = (in.pv2 - in.pv1 + in.ratioOffs) / pvGuard(in.pv2);
        v.xc = in.pv1;
        v.f = in.ratioStFac;
        break;
    case 4:
        v.x = v.xc = in.pv1 + (in.pv2 - in.pv3) * in.fac3Komp;
        break;
    case 5:
        v.x = v.xc = in.pv1 * (1 - in.facMean) + in.pv2 * in.facMean;
        break;
    default:
        break;
    }
    return v;
}

float pvSetpoint(const PvFunctionInputs &in, float w)
{
    switch (in.ctype) {
    case 1: return w * in.ratioStFac * pvGuard(in.pv2);
    case 2: return w * in.ratioStFac * pvGuard(in.pv1 + in.pv2);
    // Pv1 falls as the ratio rises: pv2 100, offset 0, factor 1 and w 0.2 give 80.
    case 3: return pvGuard(in.pv2) + in.ratioOffs - w * in.ratioStFac * pvGuard(in.pv2);
    default: return w;
    }
}
