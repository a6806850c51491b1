#pragma once

#include "blockabi.h"
#include "blockconvert.h"
#include "contrucontroller.h"
#include "contrutuner.h"

#include <cstdint>

// The parameters CONTRU and CONTRU2 share, into the controller's settings.
template <class Parameters>
void copyCommonSettings(ContruSettings &s, const Parameters &p)
{
    s.cfunc = p.cfunc == 1 ? 1 : (p.cfunc == 2 ? 2 : 0);
    s.direct = p.cact != 0;
    s.pb1 = p.pb1;
    s.pb2 = p.pb2;
    s.tn1 = p.tn1;
    s.tn2 = p.tn2;
    s.td1 = p.td1;
    s.td2 = p.td2;
    s.vd1 = p.vd1;
    s.vd2 = p.vd2;
    s.tp1 = p.tp1;
    s.tp2 = p.tp2;
    s.nzP = p.nzP;
    s.nzM = p.nzM;
    s.fwP = p.fwP;
    s.fwD = p.fwD;
    s.hyst = p.hyst;
    s.tMot = p.tMot;
    s.tpMin = p.tpMin;
    s.ymin = p.ymin;
    s.ymax = p.ymax;
    s.y0 = p.y0;
    s.range = p.range;
    s.spLow = p.spLow;
    s.spHigh = p.spHigh;
    s.spUser = p.spUser;
}

// The outputs CONTRU and CONTRU2 show alike: the tuner's results, the PID
// parts, and the setpoint text's hiding below the operator level the input
// asks for.
template <class Instance>
void writeTuningOutputs(Instance &b, const ContruCore &c)
{
    const TuningResults &r = c.tuning.results;
    b.tuneState = std::int16_t(tuneStateOf(c.tuning));
    b.msgHeat = std::int16_t(r.msgHeat);
    b.msgCool = std::int16_t(r.msgCool);
    b.kpHeat = r.kpHeat;
    b.tuHeat = r.tuHeat;
    b.tgHeat = r.tgHeat;
    b.vmaxHeat = r.vmaxHeat;
    b.kpCool = r.kpCool;
    b.tuCool = r.tuCool;
    b.tgCool = r.tgCool;
    b.vmaxCool = r.vmaxCool;
    b.yProp = b.stage.pid.yProp;
    b.yInte = b.stage.pid.yInte;
    b.yDiff = b.stage.pid.yDiff;

    const std::int32_t level = blockFloatToInt<std::int32_t>(inputFloat(b.inLevel) + 0.5f);
    if (connected(b.inLevel) && std::int32_t(blockSystemArea->exchange378) < level)
        b.hmiHideTxtSp = 15;
    else
        b.hmiHideTxtSp = std::int16_t((c.spExtConnected ? 0 : 2) + (c.outOff ? 8 : 0));
}
