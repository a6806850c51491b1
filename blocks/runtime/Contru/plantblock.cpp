/*
 * Runs a simulated process as a cyclic block. Init and cycle both load the model with current
 * parameters and inputs before calling it; the cycle then publishes the results. Init leaves reset
 * and paramsChanged at 1, so the first step sees both.
 */
#include "plantblock.h"
#include "blockscontru.h"
#include "contruloads.h"

namespace {

void copyParameters(PlantModel &m, const PlantParameters &p)
{
    m.motor = p.motor == 1;
    m.p = PlantSettings{p.totT, p.kp1, p.tu1, p.tg1, p.kp2, p.tu2, p.tg2, p.offs, p.tm};
}

void copyInputs(PlantInstance &b)
{
    PlantInputs &in = b.model.in;
    in.y1 = inputBool(b.inY1);
    in.y2 = inputBool(b.inY2);
    // The reset variable counts only at exactly 1, and the input works independently of it.
    in.reset = inputBool(b.inRes) || b.reset == 1;
    in.av1 = inputFloat(b.inAv1);
    in.av2 = inputFloat(b.inAv2);
    in.disY = inputFloat(b.inDisY);
    in.disX = inputFloat(b.inDisX);
}

} // namespace

void plantInit(void *instance)
{
    PlantInstance &b = *static_cast<PlantInstance *>(instance);
    contruInitSeen(b.header.number);
    PlantModel &m = b.model;
    b.paramsChanged = 1;
    b.reset = 1;
    m.dt = float(blockSystemArea->cycleTime) / 1000.0f;
    copyParameters(m, b.p);
    copyInputs(b);
    plantInitialise(m);
}

void plantCycle(void *instance)
{
    PlantInstance &b = *static_cast<PlantInstance *>(instance);
    contruCycleSeen();
    PlantModel &m = b.model;
    copyParameters(m, b.p);
    copyInputs(b);
    plantStep(m, b.paramsChanged != 0);
    // Both requests are cleared after the step has used them, so one request acts for one cycle.
    b.reset = 0;
    b.paramsChanged = 0;

    b.outPv = m.pv;
    b.outYp = m.position;
    b.yeff1 = m.heatInput;
    b.yeff2 = m.coolInput;
    b.x11 = m.heat.state[0];
    b.x12 = m.heat.state[1];
    b.x21 = m.cool.state[0];
    b.x22 = m.cool.state[1];
    b.yp = m.position;
    b.xeff = m.heat.output + m.cool.output + m.p.offs;
    b.pv = b.outPv;
}
