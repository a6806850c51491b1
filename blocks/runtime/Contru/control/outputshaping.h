#pragma once
// Between the PID and the pulse stage of CONTRU: a change of the output by
// Δ adds about n × Δ percent-cycles at once (n cycles per heating period),
// so the mean of the pulsed output follows a step without waiting for the
// next pulse period.

#include <cstdint>

#pragma pack(push, 4)
struct OutputShaping {
    float n;          // cycles per heating period, 0 without integral action
    float sum;
    float correction;
};
#pragma pack(pop)
static_assert(sizeof(OutputShaping) == 12);

struct ShapingInputs {
    bool restart;     // reinit latch, parameter latch or pulse restart
    bool hold;
    bool tnOn;
    float heatPeriod;
    float dt;
    float ymin, ymax;
};

// The pulse stage's input for the PID output u.
float shapeOutput(OutputShaping &s, float u, const ShapingInputs &in);
