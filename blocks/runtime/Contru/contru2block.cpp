/*
 * Connects a CONTRU2 instance to the shared controller. Each cycle copies the parameters and
 * inputs into the core and its extra record, runs controllerCycle, and copies results, remaining
 * requests and tuned parameters back into the instance. The order matters: the controller works on
 * copies, and what it changes lasts beyond the cycle through writeOutputs or through fields the
 * copying does not touch. Init restores the non-volatile words between reading the inputs and
 * starting the controller, and the cycle saves them again about every two seconds.
 */
#include "contru2block.h"
#include "blockconvert.h"
#include "contrucontroller.h"
#include "contruloads.h"
#include "contrublockcommon.h"
#include "contrushared.h"
#include "contrutuner.h"

#include <cmath>
#include <cstring>

namespace {

// Runs in each cycle and so overwrites what the controller changed in its settings, such as the
// working limits and the loaded set. A result that is to last has to go back into b.p.
void copyParameters(ContruCore &c, Contru2Extra &e, const Contru2Parameters &p)
{
    copyCommonSettings(c.s, p);

    e.cfail = p.cfail;
    e.covc = p.covc;
    e.pipMode = p.pipMode;
    e.gadapMode = p.gadapMode;
    e.y2 = p.y2;
    e.ymLim = p.ymLim;
    e.ymXwMax = p.ymXwMax;
    e.strtY = p.strtY;
    e.ymin = p.ymin;
    e.ymax = p.ymax;
    e.gadapHyst = p.gadapHyst;
    std::memcpy(e.gadapTrig, p.gadapTrig, sizeof e.gadapTrig);
    // Set 0 is the block's basic parameters and p.sets[0..2] become 1 to 3, so an index here is
    // one below the set number shown outside.
    e.sets[0] = {p.pb1, p.pb2, p.tn1, p.tn2, p.td1, p.td2};
    for (int i = 0; i < 3; ++i) {
        const Contru2Set &set = p.sets[i];
        e.sets[i + 1] = {set.pbHeat, set.pbCool, set.tnHeat, set.tnCool, set.tdHeat, set.tdCool};
    }
    e.pvIn.ctype = p.cType;
    e.pvIn.ratioOffs = p.ratioOffs;
    e.pvIn.ratioStFac = p.ratioStFac;
    e.pvIn.fac3Komp = p.fac3Komp;
    e.pvIn.facMean = p.facMean;

    SetpointChain &ch = e.chain;
    ch.spTrack = p.spTrack;
    ch.spExtMode = p.spExtMode;
    ch.startUp = p.startUp;
    ch.sp2 = p.sp2;
    ch.rtPos = p.rtPos;
    ch.rtNeg = p.rtNeg;
    ch.rtSp2 = p.rtSp2;
    ch.strtSp = p.strtSp;
    ch.strtTime = p.strtTime;
    ch.boostOffs = p.boostOffs;
    ch.boostTime = p.boostTime;
    ch.cutbTime = p.cutbTime;
}

// An open float input reads its default: 0, or 9999 / -9999 / -32000.
float floatInput(BlockHandle h, float open) { return connected(h) ? inputFloat(h) : open; }

// Besides the inputs, this takes over the instance's request fields and the wrapper's one-cycle
// flags. The controller can withdraw a request in its copy; writeOutputs then carries that back.
void readInputs(Contru2Instance &b)
{
    ContruCore &c = b.core;
    Contru2Extra &e = b.extra;
    SetpointChain &ch = e.chain;
    ContruWrapper &wr = b.wrapper;
    c.inOff = inputBool(b.inOff);
    c.inMan = inputBool(b.inMan);
    e.inManY2 = inputBool(b.inManY2);
    e.inManExt = inputBool(b.inManExt);
    c.inSpInt = inputBool(b.inSpInt);
    ch.inSp2 = inputBool(b.inSp2);
    ch.inBoost = inputBool(b.inBoost);
    ch.inRtStart = inputBool(b.inRtStart);
    ch.inRtStop = inputBool(b.inRtStop);
    ch.inRtOff = inputBool(b.inRtOff);
    ch.inTrack = inputBool(b.inSpTrack);
    c.pvFail = inputBool(b.inPvFail);
    c.inSpFail = inputBool(b.inSpFail);
    c.ypFail = inputBool(b.inYpFail);
    e.dOvcP = inputBool(b.inDOvcP);
    e.dOvcM = inputBool(b.inDOvcM);
    e.inPiP = inputBool(b.inPiP);

    e.pvIn.pv1 = inputFloat(b.inPv1);
    e.pvIn.pv2 = inputFloat(b.inPv2);
    e.pvIn.pv3 = inputFloat(b.inPv3);
    // This is Pv1 alone; setpoint2 later puts the result of the process value function into x
    // instead.
    c.pv = e.pvIn.pv1;
    c.spExtConnected = connected(b.inSpExt);
    c.spExtIn = inputFloat(b.inSpExt);
    ch.spTargConnected = connected(b.inSpTarg);
    ch.spTargIn = inputFloat(b.inSpTarg);
    c.yp = inputFloat(b.inYp);
    // An open feedback input counts as failed, so the step output does not take its reading for a
    // motor position.
    if (!connected(b.inYp))
        c.ypFail = 1;
    e.yext = inputFloat(b.inYext);
    // The defaults lie far outside a percent range, so that an open override input does not act as
    // a limit.
    e.ovcP = floatInput(b.inOvcP, 9999);
    e.ovcM = floatInput(b.inOvcM, -9999);
    e.parNoIn = floatInput(b.inParNo, BlockOffValue);

    const float checked[] = {e.pvIn.pv1, e.pvIn.pv2, e.pvIn.pv3, c.spExtIn, ch.spTargIn, c.yp, e.yext,
                             e.ovcP, e.ovcM, e.parNoIn};
    bool valid = true;
    for (float v : checked)
        valid = valid && contruValid(v);
    // One invalid value re-initialises the controller in this cycle and the two after it: the
    // counter is set to 2, then falls to 1 and to 0 while the request is raised again. A further
    // invalid value starts the count afresh.
    if (!valid) {
        wr.reinitRequest = 1;
        wr.holdCounter = 2;
    } else if (wr.holdCounter >= 1) {
        wr.reinitRequest = 1;
        --wr.holdCounter;
    }
    c.reinit = wr.reinitRequest;
    c.paramsChanged = wr.paramsChanged;
    c.manualChanged = wr.manualChanged;
    c.dWeightChanged = wr.dWeightChanged;
    e.changedSet = wr.changedSet;
    c.sp = b.sp;
    c.yMan = b.yMan;
    c.off = b.off;
    c.man = b.man;
    c.spExt = b.spExt;
    c.tuneStart = b.tuneStart;
    c.inkrement = b.inkrement;
    c.dekrement = b.dekrement;
    e.manY2 = b.manY2;
    e.manExt = b.manExt;
    e.pip = b.pip;
    e.parNo = b.parNo;
    ch.second = b.sp2;
    ch.boost = b.spBoost;
    ch.rtStart = b.spRtStart;
    ch.rtStop = b.spRtStop;
    ch.rtOff = b.spRtOff;
    ch.track = b.spTrack;
}

// Shows the results and returns the request fields as the controller left them. Skipping a request
// here would let it come back in the next cycle, because readInputs reads it from the instance.
void writeOutputs(Contru2Instance &b)
{
    const ContruCore &c = b.core;
    const Contru2Extra &e = b.extra;
    const SetpointChain &ch = e.chain;
    b.outY1 = b.isY1 = c.y1;
    b.outY2 = b.isY2 = c.y2;
    b.outOff = b.isOff = c.outOff;
    b.outMan = b.isMan = c.outMan;
    b.outManY2 = e.outManY2;
    b.outManExt = e.outManExt;
    b.isManY2 = e.manY2;
    b.isManExt = e.manExt;
    b.outFail = b.isFail = c.outFail;
    b.outSpInt = b.isSpExt = c.internalSp;
    b.outSp2 = b.isSp2 = ch.secondInUse;
    b.isSpRate = ch.rampRunning;
    b.isCState = std::int16_t(c.state);
    b.outYPid = b.isYPid = c.displayed;
    b.outYAna1 = b.isYAna1 = c.yAna1;
    b.outYAna2 = b.isYAna2 = c.yAna2;
    b.outSpEff = b.isSp = e.wDisplay;
    // The displayed process value and deviation are used, not c.x and c.w, which setpoint2 may
    // have converted for a ratio function.
    b.outXEff = b.isPv = pvDisplayed(e.pv);
    b.outXwEff = b.isXw = pvDeviation(e.pv, e.wDisplay);
    b.outSpTarg = b.isSpTarg = ch.target;
    b.outParNo = float(e.activeSet + 1);

    b.off = c.off;
    b.man = c.man;
    b.manY2 = e.manY2;
    b.manExt = e.manExt;
    b.spExt = c.spExt;
    b.sp2 = ch.second;
    b.spBoost = ch.boost;
    b.spRtStart = ch.rtStart;
    b.spRtStop = ch.rtStop;
    b.spRtOff = ch.rtOff;
    b.tuneStart = c.tuneStart;
    b.inkrement = c.inkrement;
    b.dekrement = c.dekrement;
    // The request field takes the number of the set in use, 1 to 4, so it follows a change made by
    // the gain scheduling.
    b.parNo = std::int16_t(e.activeSet + 1);
    b.sp = c.sp;
    b.yMan = c.yMan;

    writeTuningOutputs(b, c);

    // The tuner's result must reach the parameters in this cycle, since the next copyParameters
    // reloads the sets from them.
    if (c.writeback) {
        // The tuner's result is in set k with InpSig, else in set 1.
        const ContruSettings &s = c.s;
        const int target = e.gadapMode == GadapInpSig ? e.activeSet : 0;
        const Contru2PidSet &t = e.sets[target];
        if (target == 0) {
            b.p.pb1 = t.pbHeat;
            b.p.pb2 = t.pbCool;
            b.p.tn1 = t.tnHeat;
            b.p.tn2 = t.tnCool;
            b.p.td1 = t.tdHeat;
            b.p.td2 = t.tdCool;
        } else {
            // p.sets starts with set 1 of the internal count, hence the - 1: activeSet 2 writes
            // p.sets[1].
            b.p.sets[target - 1] = {t.pbHeat, t.pbCool, t.tnHeat, t.tnCool, t.tdHeat, t.tdCool};
        }
        b.p.vd1 = s.vd1;
        b.p.vd2 = s.vd2;
        b.p.tp1 = s.tp1;
        b.p.tp2 = s.tp2;
        // A cutback time that is switched off stays off; one in use takes the delay time found for
        // heating.
        if (contruOn(b.p.cutbTime))
            b.p.cutbTime = c.tuning.results.tuHeat;
        b.header.changed = 1;
    }
    // The setpoint chain has changed SpUser, which would otherwise be lost at the next
    // copyParameters.
    if (e.trackWriteback) {
        b.p.spUser = c.s.spUser;
        b.header.changed = 1;
    }
}

// ---- non-volatile record: CRC, number, type, 18 words ----

#pragma pack(push, 4)
struct Contru2NvWords {
    // Every member is four bytes wide, so the record has no padding. Changing the order or a type
    // changes what a stored record means without the size check below noticing a swap.
    std::int32_t off, man, manY2, manExt, spExt, sp2, set;
    float manual;
    std::int32_t msgHeat, msgCool;
    float kpHeat, tuHeat, tgHeat, vmaxHeat, kpCool, tuCool, tgCool, vmaxCool;
};
#pragma pack(pop)
static_assert(8 + sizeof(Contru2NvWords) == Contru2NvRecordSize);

bool nvOn() { return blockSystemArea->nvAvailable != 0; }

// The cycle time is in milliseconds: 100 gives 20 cycles, thus a save every two seconds. With an
// interval of 0 or 1, nvSave writes in each cycle.
std::int32_t saveInterval() { return blockFloatToInt<std::int32_t>(2000.0f / float(blockSystemArea->cycleTime)); }

// Words a save can hold; others start the block clean.
bool nvSane(const Contru2NvWords &w)
{
    // A NaN among the tuning results rejects the whole record; the range checks below do the same
    // for the message codes and the set index.
    const float results[] = {w.kpHeat, w.tuHeat, w.tgHeat, w.vmaxHeat, w.kpCool, w.tuCool, w.tgCool, w.vmaxCool};
    for (float v : results)
        if (std::isnan(v))
            return false;
    return contruValid(w.manual) && w.msgHeat >= 0 && w.msgHeat <= 6 && w.msgCool >= 0 && w.msgCool <= 6 &&
           w.set >= 0 && w.set <= 3;
}

void nvRestore(Contru2Instance &b)
{
    ContruCore &c = b.core;
    Contru2Extra &e = b.extra;
    // Cleared before the first return, so that each failure below leaves a plain start and no
    // half-restored state.
    std::memset(&c.nv, 0, sizeof c.nv);
    e.nvManY2 = e.nvManExt = e.nvSp2 = e.nvSet = 0;
    b.nvCountdown = saveInterval();
    if (!nvOn())
        return;
    const BlockServices &s = services(blockSystemArea);
    int offset = -1;
    if (!s.nvAlloc || s.nvAlloc(Contru2NvRecordSize, &offset) != 0 || offset < 0)
        return;
    // The handle is kept even when reading fails or the record is rejected below; nvSave can then
    // replace the contents.
    b.nvHandle = offset;
    unsigned char record[Contru2NvRecordSize];
    if (!s.nvRead || s.nvRead(Contru2NvRecordSize, offset, record) != 0)
        return;
    std::uint16_t number, type;
    // memcpy avoids reading wider types from a byte buffer that may not be aligned for them.
    std::memcpy(&number, record + 4, 2);
    std::memcpy(&type, record + 6, 2);
    Contru2NvWords w;
    std::memcpy(&w, record + 8, sizeof w);
    // The record must carry this block's number and type, so that words saved by another block are
    // not taken over.
    if (number != b.header.number || type != Contru2Type || !nvSane(w))
        return;
    c.nv = {w.off, w.man, w.spExt, w.manual, w.msgHeat, w.msgCool, w.kpHeat, w.tuHeat, w.tgHeat, w.vmaxHeat,
            w.kpCool, w.tuCool, w.tgCool, w.vmaxCool};
    e.nvManY2 = w.manY2;
    e.nvManExt = w.manExt;
    e.nvSp2 = w.sp2;
    e.nvSet = w.set;
}

// Called in each cycle, but writes when the countdown runs out. A handle of -1, left when no
// storage was allotted, switches saving off.
void nvSave(Contru2Instance &b)
{
    if (b.nvHandle == -1 || !nvOn())
        return;
    // Testing before counting keeps an interval of 0 from running negative.
    if (b.nvCountdown > 0)
        --b.nvCountdown;
    if (b.nvCountdown > 0)
        return;
    b.nvCountdown = saveInterval();
    const BlockServices &s = services(blockSystemArea);
    if (!s.nvWrite)
        return;
    const ContruNvWords &n = b.core.nv;
    const Contru2Extra &e = b.extra;
    const Contru2NvWords w{n.off, n.man, e.nvManY2, e.nvManExt, n.spExt, e.nvSp2, e.nvSet, n.manual,
                           n.msgHeat, n.msgCool, n.kpHeat, n.tuHeat, n.tgHeat, n.vmaxHeat,
                           n.kpCool, n.tuCool, n.tgCool, n.vmaxCool};
    // Bytes 0 to 3 are handed over as zero; number, type and words follow at 4, 6 and 8, where
    // nvRestore looks for them.
    unsigned char record[Contru2NvRecordSize] = {};
    const std::uint16_t number = b.header.number;
    const std::uint16_t type = Contru2Type;
    std::memcpy(record + 4, &number, 2);
    std::memcpy(record + 6, &type, 2);
    std::memcpy(record + 8, &w, sizeof w);
    s.nvWrite(Contru2NvRecordSize, b.nvHandle, record);
}

} // namespace

void contru2Init(void *instance)
{
    Contru2Instance &b = *static_cast<Contru2Instance *>(instance);
    // 0 can be a real offset, so -1 stands for no storage until nvRestore gets one.
    b.nvHandle = -1;
    contruInitSeen(b.header.number);
    b.core.dt = float(blockSystemArea->cycleTime) / 1000.0f;
    copyParameters(b.core, b.extra, b.p);
    // These two requests are not cleared at the end of init, so the first cycle sees them as well.
    b.wrapper.reinitRequest = 1;
    b.wrapper.paramsChanged = 1;
    b.wrapper.manualChanged = 0;
    b.wrapper.dWeightChanged = 0;
    b.wrapper.holdCounter = 0;
    // -1 means that no set was changed; 0 would name the first set.
    b.wrapper.changedSet = -1;
    readInputs(b);
    // Has to come before controllerInit, which takes the state, setpoint source and set from the
    // restored words.
    nvRestore(b);
    controllerInit(b.core, b.stage, &b.extra);
    writeOutputs(b);
}

void contru2Cycle(void *instance)
{
    Contru2Instance &b = *static_cast<Contru2Instance *>(instance);
    contruCycleSeen();
    copyParameters(b.core, b.extra, b.p);
    readInputs(b);
    controllerCycle(b.core, b.stage, &b.extra);
    writeOutputs(b);
    nvSave(b);
    // A request counts for one cycle and is dropped after the controller has used it. holdCounter
    // stays, as it has to raise reinitRequest again in the next cycle.
    b.wrapper.reinitRequest = 0;
    b.wrapper.paramsChanged = 0;
    b.wrapper.manualChanged = 0;
    b.wrapper.dWeightChanged = 0;
    b.wrapper.changedSet = -1;
}
