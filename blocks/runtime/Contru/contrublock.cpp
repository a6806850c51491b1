/*
 * Connects a CONTRU instance to the shared controller. Init and cycle copy parameters, inputs and
 * requests into the core, let the controller run and write its results back to the instance. Since
 * the settings are reloaded from the parameters in each cycle, tuned values last by being written
 * into those parameters. Init also restores the non-volatile words before the controller starts,
 * and the cycle saves them at intervals of about two seconds.
 */
#include "contrublock.h"
#include "blockconvert.h"
#include "contrucontroller.h"
#include "contruloads.h"
#include "contrublockcommon.h"
#include "contrushared.h"
#include "contrutuner.h"

#include <cmath>
#include <cstring>

namespace {

void copyParameters(ContruCore &c, const ContruParameters &p)
{
    copyCommonSettings(c.s, p);
}

// The one-cycle flags and the request fields go into the core together with the inputs; the
// controller may change its copies, and writeOutputs returns the requests.
void readInputs(ContruInstance &b)
{
    ContruCore &c = b.core;
    ContruWrapper &wr = b.wrapper;
    c.inOff = inputBool(b.inOff);
    c.inMan = inputBool(b.inMan);
    c.inSpInt = inputBool(b.inSpInt);
    c.pvFail = inputBool(b.inPvFail);
    c.inSpFail = inputBool(b.inSpFail);
    c.ypFail = inputBool(b.inYpFail);
    c.spExtConnected = connected(b.inSpExt);
    c.pv = inputFloat(b.inPv);
    c.spExtIn = inputFloat(b.inSpExt);
    c.yp = inputFloat(b.inYp);
    // Without a connected feedback there is no position to show or to limit the motor by, so it is
    // treated as failed.
    if (!connected(b.inYp))
        c.ypFail = 1;

    // An invalid value re-initialises the controller now and for two more cycles.
    if (!contruValid(c.pv) || !contruValid(c.spExtIn) || !contruValid(c.yp)) {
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
    c.sp = b.sp;
    c.yMan = b.yMan;
    c.off = b.off;
    c.man = b.man;
    c.spExt = b.spExt;
    c.tuneStart = b.tuneStart;
    c.inkrement = b.inkrement;
    c.dekrement = b.dekrement;
}

// off, man, spExt and tuneStart go back as the controller left them. Starting a test from manual,
// for example, clears man, and without the copy the old request would stop the test in the next
// cycle.
void writeOutputs(ContruInstance &b)
{
    const ContruCore &c = b.core;
    b.outY1 = b.isY1 = c.y1;
    b.outY2 = b.isY2 = c.y2;
    b.outOff = b.isOff = c.outOff;
    b.outMan = b.isMan = c.outMan;
    b.outFail = b.isFail = c.outFail;
    b.outSpInt = b.isSpExt = c.internalSp;
    b.isCState = std::int16_t(c.state);
    b.outYPid = b.isYPid = c.displayed;
    b.outYAna1 = b.isYAna1 = c.yAna1;
    b.outYAna2 = b.isYAna2 = c.yAna2;
    b.outSpEff = b.isSp = c.spEff;
    b.isPv = c.x;
    b.outXwEff = b.isXw = c.x - c.spEff;

    b.off = c.off;
    b.man = c.man;
    b.spExt = c.spExt;
    b.tuneStart = c.tuneStart;
    b.sp = c.sp;
    b.yMan = c.yMan;

    writeTuningOutputs(b, c);

    // Without this the tuned values would last until the next copyParameters, which reads b.p
    // again.
    if (c.writeback) {
        const ContruSettings &s = c.s;
        b.p.pb1 = s.pb1;
        b.p.pb2 = s.pb2;
        b.p.tn1 = s.tn1;
        b.p.tn2 = s.tn2;
        b.p.td1 = s.td1;
        b.p.td2 = s.td2;
        b.p.vd1 = s.vd1;
        b.p.vd2 = s.vd2;
        b.p.tp1 = s.tp1;
        b.p.tp2 = s.tp2;
        b.header.changed = 1;
    }
}

// ---- non-volatile record ----

bool nvOn() { return blockSystemArea->nvAvailable != 0; }

// At a cycle time of 50 ms this gives 40 cycles; 0 or 1 makes nvSave write in each cycle.
std::int32_t saveInterval() { return blockFloatToInt<std::int32_t>(2000.0f / float(blockSystemArea->cycleTime)); }

// Words a save of this block can hold; anything else came from damage the
// checksum did not catch, and the block starts clean rather than half-restored.
bool nvSane(const ContruNvWords &w)
{
    const float results[] = {w.kpHeat, w.tuHeat, w.tgHeat, w.vmaxHeat, w.kpCool, w.tuCool, w.tgCool, w.vmaxCool};
    for (float v : results)
        if (std::isnan(v))
            return false;
    return contruValid(w.manual) && w.msgHeat >= 0 && w.msgHeat <= 6 && w.msgCool >= 0 && w.msgCool <= 6;
}

// Allots the storage and reads it. The words are zeroed first, so a failed service or a rejected
// record means a start without saved requests, while a valid handle still lets nvSave write later.
void nvRestore(ContruInstance &b)
{
    ContruCore &c = b.core;
    std::memset(&c.nv, 0, sizeof c.nv);
    b.nvCountdown = saveInterval();
    if (!nvOn())
        return;
    const BlockServices &s = services(blockSystemArea);
    int offset = -1;
    if (!s.nvAlloc || s.nvAlloc(ContruNvRecordSize, &offset) != 0 || offset < 0)
        return;
    b.nvHandle = offset;
    unsigned char record[ContruNvRecordSize];
    if (!s.nvRead || s.nvRead(ContruNvRecordSize, offset, record) != 0)
        return;
    std::uint16_t number, type;
    std::memcpy(&number, record + 4, 2);
    std::memcpy(&type, record + 6, 2);
    ContruNvWords words;
    std::memcpy(&words, record + 8, sizeof words);
    // Number and type tie the record to this block; a mismatch leaves the zeroed words in place.
    if (number == b.header.number && type == ContruType && nvSane(words))
        c.nv = words;
}

// Counts down once per cycle and writes the core's words as one piece when the interval has
// passed; nothing is written while the handle is -1.
void nvSave(ContruInstance &b)
{
    if (b.nvHandle == -1 || !nvOn())
        return;
    if (b.nvCountdown > 0)
        --b.nvCountdown;
    if (b.nvCountdown > 0)
        return;
    b.nvCountdown = saveInterval();
    const BlockServices &s = services(blockSystemArea);
    if (!s.nvWrite)
        return;
    // The first four bytes go out as zero; the layout after them is the one nvRestore reads.
    unsigned char record[ContruNvRecordSize] = {};
    const std::uint16_t number = b.header.number;
    const std::uint16_t type = ContruType;
    std::memcpy(record + 4, &number, 2);
    std::memcpy(record + 6, &type, 2);
    std::memcpy(record + 8, &b.core.nv, sizeof b.core.nv);
    s.nvWrite(ContruNvRecordSize, b.nvHandle, record);
}

// Eight bytes of head and 14 words of four bytes make 64; a new member needs a larger record.
static_assert(8 + sizeof(ContruNvWords) == ContruNvRecordSize);

} // namespace

void contruInit(void *instance)
{
    ContruInstance &b = *static_cast<ContruInstance *>(instance);
    b.nvHandle = -1; // zeroed memory would read as handle 0
    contruInitSeen(b.header.number);
    b.core.dt = float(blockSystemArea->cycleTime) / 1000.0f;
    copyParameters(b.core, b.p);
    // Both requests stay set after init, so the first cycle starts with a re-initialisation too.
    b.wrapper.reinitRequest = 1;
    b.wrapper.paramsChanged = 1;
    b.wrapper.manualChanged = 0;
    b.wrapper.dWeightChanged = 0;
    b.wrapper.holdCounter = 0;
    readInputs(b);
    // The saved words must be in the core before controllerInit, which derives the first state and
    // setpoint source from them.
    nvRestore(b);
    controllerInit(b.core, b.stage);
    writeOutputs(b);
}

void contruCycle(void *instance)
{
    ContruInstance &b = *static_cast<ContruInstance *>(instance);
    contruCycleSeen();
    copyParameters(b.core, b.p);
    readInputs(b);
    controllerCycle(b.core, b.stage);
    writeOutputs(b);
    nvSave(b);
    // Cleared last, because the controller sees the copies made by readInputs in this same cycle;
    // holdCounter is kept to raise the next request.
    b.wrapper.reinitRequest = 0;
    b.wrapper.paramsChanged = 0;
    b.wrapper.manualChanged = 0;
    b.wrapper.dWeightChanged = 0;
}
