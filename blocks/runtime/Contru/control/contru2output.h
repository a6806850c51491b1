#pragma once
// CONTRU2's output-side pieces: the learned mean output for sensor failure,
// the working limits with override control and the start-up limit, and the
// step output's override by the digital inputs dOvcP / dOvcM.

#include <cstdint>

#pragma pack(push, 4)
struct MeanOutput {
    float filter;      // m += (output - m) dt / 60
    float timer;       // seconds inside the deviation band
    float mean;        // the learned mean output
};

struct OutputLimits {
    float lo, hi;
};
#pragma pack(pop)

enum OverrideMode : std::int32_t { OvcOff, OvcP, OvcM, OvcPM };

struct MeanOutputInputs {
    bool reinit;
    bool fail;         // process or setpoint fail
    float output;      // displayed output
    float deviation;   // w - x
    float band;        // YmXwMax
    float limit;       // YmLim
    float dt;
};
void meanOutputStep(MeanOutput &m, const MeanOutputInputs &in);

struct LimitInputs {
    std::int32_t covc;
    float ymin, ymax, ovcP, ovcM;
    bool startLimit;   // the start-up circuit limits the output
    float strtY;
    bool tuning;
};
// L and U for two- and three-point operation, also the PID's output limits.
OutputLimits contru2Limits(const LimitInputs &in);

// The step output under override: true while the override has control.
// `open`/`close` come from the step output; Y1/Y2 are written.
bool stepOverride(std::uint8_t &overriding, std::int32_t covc, bool reinit, bool open, bool close, bool p, bool m,
                  std::uint8_t &y1, std::uint8_t &y2);
