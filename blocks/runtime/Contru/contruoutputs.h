#pragma once

#include "blockabi.h"
#include "blockconvert.h"
#include "contrucontroller.h"
#include "contrutuner.h"

#include <cstdint>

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
