/*
 * Adds a boost to u when it changes and takes it back through the stored sum, within the output
 * limits.
 */
#include "outputshaping.h"
#include "contrushared.h"

float shapeOutput(OutputShaping &s, float u, const ShapingInputs &in)
{
    float input;
    if (in.restart) {
        s.n = in.tnOn ? in.heatPeriod / in.dt : 0;
        s.sum = s.n * u;
        input = contruClamp(u, in.ymin, in.ymax);
    } else if (s.n == 0 || in.hold) {
        s.sum = 0;
        input = contruClamp(u, in.ymin, in.ymax);
    } else {
        s.sum = s.sum + s.correction;
        // With n 5, a rise of u from 40 to 42 gives 52 once, then 42.
        const float c = contruClamp(s.n * u - s.sum, -in.ymax, in.ymax);
        input = contruClamp(u + c, in.ymin, in.ymax);
    }
    s.correction = input - u;
    return input;
}
