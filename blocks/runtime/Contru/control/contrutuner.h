#pragma once
// Step-response self-tuning of the universal controllers: a process monitor
// that waits for a steady process value, an output step of +100 % (and
// -100 % for a three-point controller), the inflection tangent found by a
// running least-squares slope, and PID parameters from delay time Tu, rise
// rate Vmax and balance time Tg.

#include "contrucore.h"

// One parameter set as the tuning rule reads and writes it.
struct TuningSet {
    float pb, tn, td, vd, tp;
};

// The rule for one set: the structure (PI, PID, PD, P) follows the set's
// present Tn and Td; the pulse period is left alone for the step output.
TuningSet tuningRule(const TuningSet &present, float tu, float vmax, float tg, float dt, int cfunc);

// Normalises a test's Vmax per sample to a 100 % step; false when the
// cooling step's share of the heating rise leaves nothing of it.
bool tuningNormalise(float &vmax, float step, float y0, float savedHeatVmax);

void tunerReset(TuningRecord &t);
// Once per cycle, after the state machine and before the control stage.
void tuneStep(ContruCore &c);
// The value of TuneState.
int tuneStateOf(const TuningRecord &t);
