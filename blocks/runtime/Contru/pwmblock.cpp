/*
 * Turns duty inputs into pulse outputs through channels taken from a shared pool at init. The
 * single-output block steps its channel itself and publishes the result, while the four-channel
 * block passes on only resets, periods and duties. Init has to run before the cycle, because the
 * stored channel index decides whether the cycle does anything.
 */
#include "pwmblock.h"
#include "blockscontru.h"
#include "contruloads.h"

void pwmInit(void *instance)
{
    PwmInstance &b = *static_cast<PwmInstance *>(instance);
    // Set before the early returns, since pwmCycle takes -1 to mean no channel and then holds its
    // output at 0.
    b.channelIndex = -1;
    contruInitSeen(b.header.number);
    // A duty input wired later finds no channel: the block stays inert.
    if (!connected(b.inY))
        return;
    const int index = pulseChannelTake(&b.channel);
    if (index == -1)
        return;
    b.channelIndex = index;
    pulseChannelSetRunByBlock(index, true);
    pulseChannelSetTick(index, float(blockSystemArea->cycleTime) / 1000.0f);
    pulseChannelSetPeriod(index, b.tp1);
}

void pwmCycle(void *instance)
{
    PwmInstance &b = *static_cast<PwmInstance *>(instance);
    contruCycleSeen();
    const int index = b.channelIndex;
    if (index == -1) {
        b.outY1 = 0;
        b.y1 = 0;
        return;
    }
    if (inputBool(b.inRes))
        pulseChannelRestart(index);
    // The flag is consumed here, so a new period reaches the channel once, ahead of this cycle's
    // duty and step.
    if (b.periodChanged) {
        pulseChannelSetPeriod(index, b.tp1);
        b.periodChanged = 0;
    }
    pulseChannelSetDuty(index, inputFloat(b.inY));
    const int out = pulseChannelStep(index);
    b.outY1 = std::uint8_t(out);
    b.y1 = std::int16_t(out);
}

void fastPwmInit(void *instance)
{
    FastPwmInstance &b = *static_cast<FastPwmInstance *>(instance);
    contruInitSeen(b.header.number);
    for (int k = 0; k < 4; ++k) {
        b.channelIndex[k] = -1;
        if (!connected(b.inY[k]))
            continue;
        // The tick stays at 0.001 s and the channel waits for the fast tick.
        b.channelIndex[k] = pulseChannelTake(&b.channels[k]);
        pulseChannelSetPeriod(b.channelIndex[k], b.tp[k]);
    }
}

void fastPwmCycle(void *instance)
{
    FastPwmInstance &b = *static_cast<FastPwmInstance *>(instance);
    contruCycleSeen();
    for (int k = 0; k < 4; ++k) {
        const int index = b.channelIndex[k];
        // An unwired input keeps -1 from init, and its neighbours still run.
        if (index == -1)
            continue;
        if (inputBool(b.inRes[k]))
            pulseChannelRestart(index);
        if (b.periodChanged[k]) {
            pulseChannelSetPeriod(index, b.tp[k]);
            b.periodChanged[k] = 0;
        }
        pulseChannelSetDuty(index, inputFloat(b.inY[k]));
    }
}
